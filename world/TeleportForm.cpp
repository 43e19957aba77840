/*
 * Converts between a teleporter's record and the plain values a dialog shows, in both directions.
 * FillDialog reads the selected record and keeps its identity in Edited; OKButton_Click turns that
 * identity back into a slot and writes the values there, or adds a new teleporter first. In
 * properties mode FillDialog must therefore run before OKButton_Click, with teleporterFormMode
 * unchanged between them.
 */
#include "world/TeleportForm.h"

#include "settings/SettingsRecord.h"
#include "world/Numbers.h"
#include "world/Teleport.h"

namespace TeleportForm {

namespace {

// The teleporter the properties mode edits.
std::uint32_t Edited = 0;

std::int16_t Flag(bool on) { return Numbers::Flag(on); }

// The first flag set wins, in the order In, Out, Internet. Local is not consulted, so a record
// with none of the three shows as Intrasim.
int KindOf(const TeleporterRecord& t) {
  if (t.In) return Inbound;
  if (t.Out) return Outbound;
  if (t.Internet) return Internet;
  return Intrasim;
}

}  // namespace

TeleportDialogShown FillDialog(const std::string& shownPath) {
  TeleportDialogShown d;
  if (teleporterFormMode == 0) {
    Edited = 0;
    TeleporterSize = 300;
    d.caption = "New Teleporter";
    d.path = shownPath;
    d.kind = Intrasim;
    d.heterotrophs = d.veggies = d.corpses = true;
    d.pollEvery = d.botsPerPoll = "10";
    d.size = TeleporterSize;
    d.numTeleported = "0";
    return d;
  }
  d.caption = "Teleporter Properties";
  d.statistics = true;
  const int slot = SelectedTeleporter;
  Edited = Teleport::IdentityOf(slot);
  if (Edited == 0) {
    d.path = shownPath;
    return d;
  }
  const TeleporterRecord& t = TeleporterTable[slot];
  d.path = t.Path;
  d.kind = KindOf(t);
  d.heterotrophs = t.TeleportHeterotrophs != 0;
  d.veggies = t.TeleportVeggies != 0;
  d.corpses = t.TeleportCorpses != 0;
  d.pollEvery = Numbers::Plain(t.PollInterval);
  d.botsPerPoll = Numbers::Plain(t.BotsPerPoll);
  d.fixed = t.DriftH == 0;
  d.respectShapes = t.RespectShapes != 0;
  // Height is the size itself; recomputing it from the width loses a unit to
  // rounding on some fields, and OK would then shrink the teleporter.
  d.size = static_cast<int>(Numbers::RoundClamp(t.Height, SizeMin, SizeMax));
  d.numTeleported = Numbers::Plain(t.NumTeleported);
  return d;
}

// A kind outside the four leaves all three groups disabled.
KindControls TeleportOption_Click(int kind) {
  KindControls c;
  c.path = kind == Inbound || kind == Outbound;
  c.passChecks = kind == Outbound || kind == Intrasim || kind == Internet;
  c.pollBoxes = kind == Inbound || kind == Internet;
  return c;
}

void TeleporterSizeSlider_Change(int value) { TeleporterSize = Numbers::Clamp16(value); }

// Clamping comes before the narrowing cast, so the cast cannot overflow: "-5" gives 0 and "40000"
// gives 32767.
std::int16_t NumberBox(std::string_view text) {
  return static_cast<std::int16_t>(Numbers::RoundClamp(Numbers::Val(text), 0, NumberMax));
}

OkResult OKButton_Click(const TeleportDialogShown& shown, std::int16_t* slotOut) {
  int slot = 0;
  if (teleporterFormMode == 0) {
    // The size passed here does not last: Height and Width are set again from shown.size below.
    slot = Teleport::AddTeleporter(Flag(shown.kind == Inbound), Flag(shown.kind == Outbound), TeleporterSize,
                                   Flag(shown.kind == Internet));
    if (slot < 0) return OkResult::CouldNotCreate;
  } else {
    // The slot is looked up only now, because removing an earlier teleporter while the dialog was
    // open moves this one down.
    slot = Teleport::SlotOfIdentity(Edited);
    if (slot == 0) return OkResult::NoTeleporter;
  }
  TeleporterRecord& t = TeleporterTable[slot];
  t.Path = shown.path;
  t.DriftH = t.DriftV = Flag(!shown.fixed);
  // Vel is kept apart from the drift flags, so clearing those alone would leave the old velocity
  // in the record.
  if (shown.fixed) t.Vel = Vector{};
  t.Local = Flag(shown.kind == Intrasim);
  t.In = Flag(shown.kind == Inbound);
  t.Out = Flag(shown.kind == Outbound);
  t.Internet = Flag(shown.kind == Internet);
  t.TeleportVeggies = Flag(shown.veggies);
  t.TeleportCorpses = Flag(shown.corpses);
  t.TeleportHeterotrophs = Flag(shown.heterotrophs);
  t.RespectShapes = Flag(shown.respectShapes);
  const double fieldW = LiveSettings.FieldWidth, fieldH = LiveSettings.FieldHeight;
  t.Height = static_cast<float>(shown.size);
  // Width is scaled by the field's proportions: size 300 on a 16000 by 12000 field gives 300 *
  // 12000 / 16000 = 225. Without a positive field width the teleporter is square, which also
  // avoids dividing by zero.
  t.Width = fieldW > 0 ? static_cast<float>(shown.size * fieldH / fieldW) : t.Height;
  t.PollInterval = NumberBox(shown.pollEvery);
  t.BotsPerPoll = NumberBox(shown.botsPerPoll);
  t.PollCountdown = t.PollInterval;
  if (slotOut) *slotOut = static_cast<std::int16_t>(slot);
  return OkResult::Applied;
}

}  // namespace TeleportForm
