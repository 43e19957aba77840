#include "world/Ties.h"

#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Numbers.h"
#include "world/Physics.h"
#include "world/Robots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Ties {

namespace {

constexpr int LastEntry = TieListSize - 1;  // entry 10, always free

// Memory cells read or written besides the tie commands (TieCell).
constexpr int KillsCell = 220;
constexpr int VenomCell = 825;
constexpr int PoisonCell = 827;
constexpr int PLocCell = 834;
constexpr int VLocCell = 835;
constexpr int VenValCell = 836;
// The partner's movement senses copied into the tie senses.
constexpr int VelScalarCell = 196;
constexpr int VelSxCell = 197;
constexpr int VelDxCell = 198;
constexpr int VelDnCell = 199;
constexpr int VelUpCell = 200;
constexpr int YPosCell = 217;
constexpr int XPosCell = 219;
constexpr int FirstEyeCell = 501;
constexpr int LastEyeCell = 509;

// The tie senses.
namespace Sense {
constexpr int body = 437;  // the partner's body (the DNA word trefbody names 472)
constexpr int xpos = 438;
constexpr int ypos = 439;
constexpr int velmysx = 440;
constexpr int velmydx = 441;
constexpr int velmydn = 442;
constexpr int velmyup = 443;
constexpr int velscalar = 444;
constexpr int velyoursx = 445;
constexpr int velyourdx = 446;
constexpr int velyourdn = 447;
constexpr int velyourup = 448;
constexpr int shell = 449;
constexpr int up = 456;   // 456..463: the partner's usage counts 1..8
constexpr int nrg = 464;
constexpr int age = 465;
constexpr int body2 = 472;
constexpr int tmemval = 475;
constexpr int tmemloc = 476;
constexpr int fixed = 478;
constexpr int aim = 479;
}  // namespace Sense

// Transfer kinds of tieloc.
constexpr int EnergyTransfer = -1;
constexpr int VenomTransfer = -3;
constexpr int WasteTransfer = -4;
constexpr int BodyTransfer = -6;

bool IsSlot(int s) { return s >= 1 && s <= MaxRobotSlot; }

RobotRecord& Rob(int s) { return RobotTable[s]; }

std::int16_t& Cell(int robot, int loc) { return RobotTable[robot].MemoryCells[loc]; }

float AtMost32000(double x) { return static_cast<float>(x > 32000 ? 32000 : x); }

double Distance(const RobotRecord& a, const RobotRecord& b) {
  const double dx = double(a.Pos.X) - b.Pos.X;
  const double dy = double(a.Pos.Y) - b.Pos.Y;
  return std::sqrt(dx * dx + dy * dy);
}

// Index of the first entry of a's list whose partner is b; 0 when none.
int FirstEntryTo(int a, int b) {
  const auto& ties = Rob(a).Ties;
  for (int i = 1; i <= LastEntry; ++i)
    if (ties[i].Partner == b) return i;
  return 0;
}

// Index of the first entry of a's list that is free; TieListSize when none.
int FirstFreeEntry(int a) {
  const auto& ties = Rob(a).Ties;
  for (int i = 1; i <= LastEntry; ++i)
    if (ties[i].Partner <= 0) return i;
  return TieListSize;
}

// The partner's end of the tie that a holds in entry `now` and that the partner
// still knows as entry `was` of a's list.
int MatchingEntry(int a, int now, int was) {
  const TieRecord& t = Rob(a).Ties[now];
  if (!IsSlot(t.Partner)) return 0;
  const auto& theirs = Rob(t.Partner).Ties;
  const int s = t.PartnerSlot;
  if (s >= 1 && s <= LastEntry && theirs[s].Partner == a && theirs[s].PartnerSlot == was) return s;
  for (int j = 1; j <= LastEntry; ++j)
    if (theirs[j].Partner == a && theirs[j].PartnerSlot == was) return j;
  return 0;
}

// Takes entry i out of a's list: the later entries move down one place, and the
// partner of every tie that moved is given its new index.
void RemoveEntry(int a, int i) {
  auto& ties = Rob(a).Ties;
  for (int m = i; m < LastEntry; ++m) {
    ties[m] = ties[m + 1];
    if (const int s = MatchingEntry(a, m, m + 1)) Rob(ties[m].Partner).Ties[s].PartnerSlot = static_cast<std::int16_t>(m);
  }
  ties[LastEntry].Partner = 0;
}

// Cuts the tie held in a's entry i, at both ends.
void CutEntry(int a, int i) {
  const int b = Rob(a).Ties[i].Partner;
  int k = PartnerEntry(static_cast<std::int16_t>(a), static_cast<std::int16_t>(i));
  RemoveEntry(a, i);
  if (a == b && k > i) --k;  // a tie of a robot to itself: its other end moved down
  if (k) RemoveEntry(b, k);
}

// Walks the robot's list in entry order up to the first free entry.
template <class Visit>
void ForEachTie(int robot, Visit visit) {
  for (int k = 1; k <= LastEntry && Rob(robot).Ties[k].Partner > 0; ++k) visit(k);
}

// The number of ties in the robot's list.
int CountTies(int robot) {
  int n = 0;
  ForEachTie(robot, [&](int) { ++n; });
  return n;
}

// The partner of entry k when it is a robot slot; 0 otherwise.
int PartnerOf(int robot, int k) {
  const int p = Rob(robot).Ties[k].Partner;
  return IsSlot(p) ? p : 0;
}

// Both ends of one tie, for settings the two ends share. The partner's end is the
// one FindTieTo reaches (not a temporary tie); nothing is written there when it
// does not find one.
template <class Set>
void SetBothEnds(int robot, int k, Set set) {
  set(Rob(robot).Ties[k]);
  const int p = PartnerOf(robot, k);
  if (!p) return;
  if (const int j = FindTieTo(static_cast<std::int16_t>(p), static_cast<std::int16_t>(robot))) set(Rob(p).Ties[j]);
}

// Sets a flash on the end of the tie from which the tie is drawn.
void FlashInitiatorEnd(int robot, int k, std::int16_t TieRecord::*flash) {
  if (TieRecord* t = InitiatorEnd(static_cast<std::int16_t>(robot), static_cast<std::int16_t>(k))) t->*flash = -1;
}

// The ties numbered g, in list order, for a transfer: each flashes on the end it
// is drawn from, and `visit` is given its partner.
template <class Visit>
void ForEachTransferTie(int r, int g, Visit visit) {
  ForEachTie(r, [&](int k) {
    if (Rob(r).Ties[k].Port != g) return;
    FlashInitiatorEnd(r, k, &TieRecord::FlashTransfer);
    if (const int p = PartnerOf(r, k)) visit(p);
  });
}

// The poisoned bite: taking from a poisonous partner of another species poisons
// the taker instead, for a quarter of the amount in cycles. Returns whether it bit.
bool PoisonedBite(int r, int p, double m) {
  RobotRecord& taker = Rob(r);
  RobotRecord& prey = Rob(p);
  const double q = std::fabs(m / 4);
  if (!(prey.Poison > q) || taker.FName == prey.FName) return false;
  taker.PoisonCycles = AtMost32000(double(taker.PoisonCycles) + q);
  taker.Poisoned = -1;
  prey.Poison = static_cast<float>(prey.Poison - q);
  Cell(p, PoisonCell) = Robots::ClampInt(prey.Poison);
  const int ploc = Cell(p, PLocCell);
  taker.PLoc = ploc > 0 ? static_cast<std::int16_t>(Numbers::Mod(ploc - 1, 1000) + 1)
                        : static_cast<std::int16_t>(Common::RandomInt(1, 1000));
  return true;
}

// Energy through the ties numbered g: one amount for the whole command, which
// taking may lower from tie to tie.
void TransferEnergy(int r, int g) {
  RobotRecord& rob = Rob(r);
  double m = Cell(r, TieCell::tieval);
  if (rob.Body < 0 || rob.Nrg < 0) m = 0;
  if (m > 0 && m > rob.Nrg) m = rob.Nrg;
  if (rob.Age == 0) m = 0;
  m = std::clamp(m, -3000.0, 1000.0);
  ForEachTransferTie(r, g, [&](int p) {
    RobotRecord& partner = Rob(p);
    if (m > 0) {
      partner.Nrg = AtMost32000(double(partner.Nrg) + 0.7 * m);
      partner.Body = AtMost32000(double(partner.Body) + 0.029 * m);
      partner.Waste = static_cast<float>(double(partner.Waste) + 0.01 * m);
      partner.Radius = Robots::BodyToRadius(partner.Body);
      rob.Nrg = static_cast<float>(rob.Nrg - m);
    } else if (m < 0) {
      if (std::fabs(m) > rob.Body / 10.0) m = -std::fabs(double(rob.Body)) / 10;
      if (std::fabs(m) > partner.Nrg) m = partner.Nrg > 0 ? -double(partner.Nrg) : 0;
      if (PoisonedBite(r, p, m)) m = 0;
      partner.Nrg = static_cast<float>(partner.Nrg + m);
      if (partner.Nrg < 0 && !partner.Dead) {
        partner.Dead = -1;
        rob.Kills = std::min<std::int32_t>(rob.Kills + 1, 32000);
        Cell(r, KillsCell) = static_cast<std::int16_t>(rob.Kills);
      }
      rob.Nrg = AtMost32000(rob.Nrg - 0.7 * m);
      rob.Body = AtMost32000(rob.Body - 0.029 * m);
      rob.Radius = Robots::BodyToRadius(rob.Body);
      rob.Waste = static_cast<float>(rob.Waste + std::fabs(m / 100));
    }
  });
}

// tieval held within lo..hi and within what the robot has (written back).
int HeldTieVal(int r, int limit, float own) {
  std::int16_t& v = Cell(r, TieCell::tieval);
  if (v > limit) v = static_cast<std::int16_t>(limit);
  if (v > Numbers::RoundHalfEven(own)) v = Robots::ClampInt(own);
  if (v < -limit) v = static_cast<std::int16_t>(-limit);
  return v;
}

void TransferVenom(int r, int g) {
  RobotRecord& rob = Rob(r);
  const int v = HeldTieVal(r, 100, rob.Venom);
  ForEachTransferTie(r, g, [&](int p) {
    RobotRecord& partner = Rob(p);
    if (v > 0) {
      partner.ParalysisCycles = static_cast<float>(partner.ParalysisCycles + v);
      partner.Paralyzed = -1;
      std::int16_t& vloc = Cell(r, VLocCell);
      if (vloc > 0) {
        if (vloc > 999) vloc = 999;
        partner.VLoc = vloc;
      } else {
        partner.VLoc = static_cast<std::int16_t>(Common::RandomInt(1, 1000));
      }
      partner.VenVal = Cell(r, VenValCell);
      rob.Venom = static_cast<float>(rob.Venom - v);
    } else if (v < 0) {
      if (std::abs(v) < partner.Venom) {
        partner.Venom = static_cast<float>(partner.Venom + v);
        rob.Venom = static_cast<float>(rob.Venom - v);
      } else {
        rob.Venom = rob.Venom + partner.Venom;
        partner.Venom = 0;
      }
    }
    Cell(r, VenomCell) = Robots::ClampInt(rob.Venom);
  });
}

void TransferWaste(int r, int g) {
  RobotRecord& rob = Rob(r);
  const int v = HeldTieVal(r, 1000, rob.Waste);
  ForEachTransferTie(r, g, [&](int p) {
    RobotRecord& partner = Rob(p);
    if (v > 0) {
      partner.Waste = static_cast<float>(partner.Waste + v);
      rob.Waste = static_cast<float>(rob.Waste - v);
      rob.PWaste = static_cast<float>(rob.PWaste + v / 1000.0);
    } else if (v < 0) {
      const int taken = std::abs(v);
      if (taken < partner.Waste) {
        partner.Waste = static_cast<float>(partner.Waste + v);
        rob.Waste = static_cast<float>(rob.Waste - v);
        partner.PWaste = static_cast<float>(partner.PWaste + taken / 10.0);
      } else {
        rob.Waste = rob.Waste + partner.Waste;
        partner.PWaste = static_cast<float>(partner.PWaste + partner.Waste / 10.0);
        partner.Waste = 0;
      }
      partner.PWaste = static_cast<float>(partner.PWaste + taken);
    }
  });
}

void TransferBody(int r, int g) {
  RobotRecord& rob = Rob(r);
  double m = Cell(r, TieCell::tieval);
  if (m > 0 && m > rob.Body) m = rob.Body;
  if (rob.Body < 0 || rob.Nrg < 0 || rob.Age == 0) m = 0;
  m = std::clamp(m, -300.0, 100.0);
  ForEachTransferTie(r, g, [&](int p) {
    RobotRecord& partner = Rob(p);
    if (m > 0) {
      partner.Nrg = AtMost32000(partner.Nrg + m);
      partner.Body = AtMost32000(partner.Body + 0.89 * m);
      partner.Waste = static_cast<float>(partner.Waste + 0.001 * m);
      partner.Radius = Robots::BodyToRadius(partner.Body);
      rob.Body = static_cast<float>(rob.Body - m);
      rob.Radius = Robots::BodyToRadius(rob.Body);  // the radius always follows the body
    } else if (m < 0) {
      if (std::fabs(m) > rob.Body / 10.0) m = rob.Body > 0 ? -double(rob.Body) / 10 : 0;
      if (std::fabs(m) > partner.Body) m = partner.Body > 0 ? -double(partner.Body) : 0;
      if (PoisonedBite(r, p, m)) m = 0;
      partner.Body = static_cast<float>(partner.Body + m);
      partner.Radius = Robots::BodyToRadius(partner.Body);  // the radius always follows the body
      rob.Nrg = AtMost32000(rob.Nrg - m);
      rob.Body = AtMost32000(rob.Body - 0.89 * m);
      rob.Waste = static_cast<float>(rob.Waste - 0.001 * m);
      rob.Radius = Robots::BodyToRadius(rob.Body);
    }
  });
}

// Step 2 of the tie commands: the share commands on the ties the robot made, and
// the body of the organism it is hardened into.
void ShareAndWeigh(int r) {
  RobotRecord& rob = Rob(r);
  // Sharing moves no body, so the organism is weighed after it.
  if (rob.Multibot) ForEachTie(r, [&](int k) {
    const auto robot = static_cast<std::int16_t>(r);
    const auto entry = static_cast<std::int16_t>(k);
    if (!rob.Ties[k].Back) {
      struct Share {
        int cell;
        void (*run)(std::int16_t, std::int16_t);
      };
      static constexpr Share shares[] = {{TieCell::sharenrg, Robots::ShareEnergy},
                                         {TieCell::sharewaste, Robots::ShareWaste},
                                         {TieCell::shareshell, Robots::ShareShell},
                                         {TieCell::shareslime, Robots::ShareSlime}};
      for (const Share& s : shares) {
        if (Cell(r, s.cell) <= 0) continue;
        s.run(robot, entry);
        rob.Ties[k].FlashShare = -1;
      }
    }
  });
  Ties::WeighOrganism(static_cast<std::int16_t>(r));
}

// Step 10: fixed angle, rest length and stiffness of the bone ties numbered g.
void SetBoneTies(int r, int g) {
  RobotRecord& rob = Rob(r);
  std::int16_t& fixang = Cell(r, TieCell::fixang);
  std::int16_t& fixlen = Cell(r, TieCell::fixlen);
  std::int16_t& stifftie = Cell(r, TieCell::stifftie);
  ForEachTie(r, [&](int k) {
    TieRecord& t = rob.Ties[k];
    if (t.Port != g || !rob.Multibot || t.TieType != BoneTie) return;
    if (fixang != TieCell::NoAngle) {
      if (fixang > 628) fixang = -627;
      if (fixang < -628) fixang = 627;
      t.Angle = static_cast<float>(fixang / 200.0);
      t.AngleFixed = -1;
    }
    const int p = PartnerOf(r, k);
    if (fixlen != 0 && p) {
      const float length =
          static_cast<float>(Numbers::RoundHalfEven(std::abs(int{fixlen}) + double(rob.Radius) + Rob(p).Radius));
      SetBothEnds(r, k, [&](TieRecord& e) { e.NaturalLength = length; });
    }
    if (stifftie != 0) {
      stifftie = Numbers::ClampRange16(stifftie, 1, 40);
      const float damping = static_cast<float>(stifftie * 0.0025);
      const float spring = static_cast<float>(stifftie * 0.00125);
      SetBothEnds(r, k, [&](TieRecord& e) {
        e.Damping = damping;
        e.Spring = spring;
      });
    }
  });
  fixang = TieCell::NoAngle;
  fixlen = 0;
  stifftie = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tie list

void CreateTie(std::int16_t a, std::int16_t b, std::int32_t length, std::int16_t last, std::int16_t port) {
  if (!IsSlot(a) || !Rob(a).Exist) return;
  const std::int32_t u = Common::RandomInt(2, 92);
  RobotRecord& ra = Rob(a);
  // A tie only joins two different live robots.
  const bool target = IsSlot(b) && b != a && Rob(b).Exist;
  if (target) {
    RobotRecord& rb = Rob(b);
    const double d = Numbers::RoundHalfEven(Distance(ra, rb));
    if (!(d > 1.5 * length) && !(u < rb.Slime)) {
      CutTie(a, b);
      const int i = FirstFreeEntry(a);
      const int j = FirstFreeEntry(b);
      if (i < LastEntry && j < LastEntry) {
        auto make = [&](RobotRecord& rob, int self, int entry, int other, int otherEntry, std::int16_t back) {
          TieRecord& t = rob.Ties[entry];
          t = TieRecord{};
          t.Partner = static_cast<std::int16_t>(other);
          t.PartnerSlot = static_cast<std::int16_t>(otherEntry);
          t.NaturalLength = static_cast<float>(d);
          t.SpareA = 0;
          t.Last = last;
          t.Port = port;
          t.Back = back;
          t.Spring = 0.005f;
          t.Damping = 0.01f;
          t.TieType = SoftTie;
          rob.NumTies = rob.NumTies + 1;
          Cell(self, TieCell::numties) = Numbers::Clamp16(std::int64_t{Cell(self, TieCell::numties)} + 1);
          Cell(self, TieCell::tiepres) = port;
        };
        make(ra, a, i, b, j, 0);
        FillTieSenses(a, static_cast<std::int16_t>(i));
        make(rb, b, j, a, i, -1);
      }
    }
  }
  if (IsSlot(b) && Rob(b).Slime > 0) Rob(b).Slime = std::max(Rob(b).Slime - 20.0f, 0.0f);
  // NumTies from a file may be negative; the cost never divides by zero or less.
  const double share = std::max(double(ra.NumTies) + 1, 1.0);
  const auto& costs = LiveSettings.Costs;
  ra.Nrg = static_cast<float>(ra.Nrg - double(costs[CostIndex::CostMultiplier]) * costs[CostIndex::TieCost] / share);
}

void CutTie(std::int16_t a, std::int16_t b) {
  if (!IsSlot(a)) return;
  // Both ends of that very tie go, so that a second tie between the same two
  // robots keeps both of its ends.
  if (const int i = FirstEntryTo(a, b)) {
    CutEntry(a, i);
    return;
  }
  // a holds no end: an entry at b alone is still removed.
  if (!IsSlot(b)) return;
  if (const int k = FirstEntryTo(b, a)) RemoveEntry(b, k);
}

void CutAllTies(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  for (int n = 0; n < LastEntry && Rob(slot).Ties[1].Partner > 0; ++n) CutEntry(slot, 1);
}

std::int16_t FindTieTo(std::int16_t a, std::int16_t b) {
  if (!IsSlot(a)) return 0;
  const auto& ties = Rob(a).Ties;
  for (int k = 1; k <= LastEntry && ties[k].Partner > 0; ++k)
    if (ties[k].Partner == b && ties[k].Last < 1) return static_cast<std::int16_t>(k);
  return 0;
}

void HardenTie(std::int16_t a, std::int16_t k) {
  RobotRecord& rob = Rob(a);
  rob.Multibot = -1;
  Cell(a, TieCell::multi) = 1;
  TieRecord& t = rob.Ties[k];
  t.Damping = 0.1f;
  t.Spring = 0.05f;
  t.TieType = BoneTie;
  const int p = PartnerOf(a, k);
  if (!p) return;
  const RobotRecord& partner = Rob(p);
  t.NaturalLength = static_cast<float>(Distance(rob, partner));
  if (!t.Back) {
    const float toPartner = Physics::AngleTo(rob.Pos.X, rob.Pos.Y, partner.Pos.X, partner.Pos.Y);
    t.Angle = Physics::AngleDifference(Physics::NormaliseAngle(toPartner), Physics::NormaliseAngle(rob.Aim));
    t.AngleFixed = -1;
  }
}

void WeighOrganism(std::int16_t r) {
  if (!IsSlot(r)) return;
  RobotRecord& rob = Rob(r);
  rob.MultibotBody = rob.Body;
  if (!rob.Multibot) return;
  ForEachTie(r, [&](int k) {
    if (const int p = PartnerOf(r, k)) rob.MultibotBody = static_cast<float>(double(rob.MultibotBody) + Rob(p).Body);
  });
}

std::int32_t LighterColor(std::int32_t color) {
  std::int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int c = (color >> shift) & 0xFF;
    const auto lighter = static_cast<std::int32_t>(Numbers::RoundHalfEven((255 - c) / 2.0 + c));
    out |= lighter << shift;
  }
  return out;
}

std::int16_t PartnerEntry(std::int16_t a, std::int16_t k) {
  if (!IsSlot(a) || k < 1 || k > LastEntry) return 0;
  return static_cast<std::int16_t>(MatchingEntry(a, k, k));
}

TieRecord* InitiatorEnd(std::int16_t robot, std::int16_t k) {
  if (!IsSlot(robot) || k < 1 || k > LastEntry) return nullptr;
  TieRecord& t = Rob(robot).Ties[k];
  if (!t.Back) return &t;
  const int s = PartnerEntry(robot, k);
  return s ? &Rob(t.Partner).Ties[s] : nullptr;
}

// ---------------------------------------------------------------------------
// Tie commands

void TieCommands(std::int16_t r) {
  RobotRecord& rob = Rob(r);
  const int g = Cell(r, TieCell::tienum);

  ShareAndWeigh(r);

  int last = 0;
  ForEachTie(r, [&](int k) { last = k; });
  Cell(r, TieCell::tiepres) = last ? rob.Ties[last].Port : std::int16_t{0};
  for (int cell : {TieCell::sharenrg, TieCell::sharewaste, TieCell::shareshell, TieCell::shareslime}) Cell(r, cell) = 0;

  rob.NumTies = static_cast<float>(CountTies(r));
  Cell(r, TieCell::numties) = static_cast<std::int16_t>(rob.NumTies);
  if (rob.NumTies == 0) {
    rob.Multibot = 0;
    Cell(r, TieCell::multi) = 0;
    return;
  }

  // Delete: after a cut the next tie has moved into the same entry.
  if (const int del = Cell(r, TieCell::deltie)) {
    for (int k = 1; k <= LastEntry && rob.Ties[k].Partner > 0;) {
      if (rob.Ties[k].Port == del) CutEntry(r, k);
      else ++k;
    }
    Cell(r, TieCell::deltie) = 0;
  }

  for (int n = 1; n <= 4; ++n) {
    const int angle = Cell(r, TieCell::tieang1 + n - 1);
    if (angle != TieCell::NoAngle) rob.Ties[n].Angle = static_cast<float>(angle / 200.0);
  }
  for (int n = 1; n <= 4; ++n) {
    const int length = Cell(r, TieCell::tielen1 + n - 1);
    if (length <= 120) continue;
    // A free entry has no partner end to record the length on.
    if (rob.Ties[n].Partner > 0) SetBothEnds(r, n, [&](TieRecord& e) { e.QuickLength = length; });
    else rob.Ties[n].QuickLength = length;
  }

  if (g == 0) return;

  SetBoneTies(r, g);

  for (int cell : {TieCell::tieang, TieCell::tielen}) {
    if (Cell(r, cell) == 0) continue;
    ForEachTie(r, [&](int k) {
      if (rob.Ties[k].Port != g) return;
      const auto robot = static_cast<std::int16_t>(r);
      const auto entry = static_cast<std::int16_t>(k);
      if (cell == TieCell::tieang) SetTieAngle(robot, entry, Cell(r, cell));
      else SetTieLength(robot, entry, Cell(r, cell));
    });
  }

  std::int16_t& tieloc = Cell(r, TieCell::tieloc);
  if (tieloc >= -1000 && tieloc <= -1) {
    if (Cell(r, TieCell::tieval) != 0) {
      switch (tieloc) {
        case EnergyTransfer: TransferEnergy(r, g); break;
        case VenomTransfer: TransferVenom(r, g); break;
        case WasteTransfer: TransferWaste(r, g); break;
        case BodyTransfer: TransferBody(r, g); break;
        default: break;
      }
    }
    tieloc = 0;
    Cell(r, TieCell::tieval) = 0;
  }

  Cell(r, TieCell::tienum) = 0;
}

// ---------------------------------------------------------------------------
// Tie senses

void ReadTiePartner(std::int16_t r) {
  RobotRecord& rob = Rob(r);
  if (rob.NumTies != 0) {
    int sel = Cell(r, TieCell::readtie);
    if (sel == 0) sel = Cell(r, TieCell::tiepres);
    for (int k = 1; k <= LastEntry && rob.Ties[k].Partner > 0; ++k) {
      if (rob.Ties[k].Port == sel) {
        FillTieSenses(r, static_cast<std::int16_t>(k));
        return;
      }
    }
    return;
  }
  auto& cells = rob.MemoryCells;
  for (int loc = Sense::up; loc <= Sense::age; ++loc) cells[loc] = 0;
  for (int loc = Sense::xpos; loc <= Sense::velyourup; ++loc) cells[loc] = 0;
  cells[Sense::body2] = 0;
  cells[Sense::tmemval] = 0;
  cells[Sense::fixed] = 0;
}

void FillTieSenses(std::int16_t r, std::int16_t k) {
  const int p = PartnerOf(r, k);
  if (!p) return;
  RobotRecord& partner = Rob(p);
  const RobotRecord& rob = Rob(r);
  auto& cells = RobotTable[r].MemoryCells;
  const auto& theirs = partner.MemoryCells;

  if (partner.Nrg > -32000 && partner.Nrg < 32000) cells[Sense::nrg] = Robots::ClampInt(partner.Nrg);
  cells[Sense::age] = partner.Age < 32000 ? Numbers::ClampRange16(std::int64_t{partner.Age} + 1, -32000, 32000)
                                          : std::int16_t{32000};
  cells[Sense::body] = partner.Body > -32000 && partner.Body < 32000 ? Robots::ClampInt(partner.Body) : std::int16_t{32000};
  for (int n = 1; n <= 8; ++n) cells[Sense::up + n - 1] = partner.DnaUsageCounts[n];
  const int t = cells[Sense::tmemloc];
  if (t >= 1 && t <= 1000) {
    cells[Sense::tmemval] = theirs[t];
    if (t >= FirstEyeCell && t <= LastEyeCell) partner.EyeWatched = -1;
  }
  cells[Sense::fixed] = partner.Fixed ? 1 : 0;
  cells[Sense::aim] = Robots::ClampInt(partner.Aim);
  cells[Sense::xpos] = theirs[XPosCell];
  cells[Sense::ypos] = theirs[YPosCell];
  cells[Sense::velyourup] = theirs[VelUpCell];
  cells[Sense::velyourdn] = theirs[VelDnCell];
  cells[Sense::velyoursx] = theirs[VelSxCell];
  cells[Sense::velyourdx] = theirs[VelDxCell];
  const double a = rob.Aim;
  const double vx = partner.Vel.X;
  const double vy = partner.Vel.Y;
  const std::int16_t up = Robots::ClampInt(std::cos(a) * vx - std::sin(a) * vy - cells[VelUpCell]);
  const std::int16_t dx = Robots::ClampInt(std::sin(a) * vx + std::cos(a) * vy - cells[VelDxCell]);
  cells[Sense::velmyup] = up;
  cells[Sense::velmydn] = static_cast<std::int16_t>(-up);
  cells[Sense::velmydx] = dx;
  cells[Sense::velmysx] = static_cast<std::int16_t>(-dx);
  cells[Sense::velscalar] = theirs[VelScalarCell];
  cells[Sense::shell] = Robots::ClampInt(partner.Shell);
}

// ---------------------------------------------------------------------------
// Bends and lengths

void SetTieAngle(std::int16_t robot, std::int16_t k, std::int16_t& v) {
  if (std::abs(int{v}) > 100) v = static_cast<std::int16_t>(v > 0 ? 100 : -100);
  Rob(robot).Ties[k].Bend = static_cast<float>(v / 100.0);
  if (const int s = PartnerEntry(robot, k)) Rob(Rob(robot).Ties[k].Partner).Ties[s].Bend = static_cast<float>(-v / 100.0);
  v = 0;
}

void SetTieLength(std::int16_t robot, std::int16_t k, std::int16_t& v) {
  if (std::abs(int{v}) > 100) v = static_cast<std::int16_t>(v > 0 ? 1000 : -1000);
  Rob(robot).Ties[k].Length = v;
  if (const int s = PartnerEntry(robot, k)) Rob(Rob(robot).Ties[k].Partner).Ties[s].Length = v;
  v = 0;
}

}  // namespace Ties
