/*
 * Translates between the units shown on the physics controls and the units stored in TmpOtps, in
 * both directions. Six sliders share Position and Slider_Change, which find their field and factor
 * through ScaleOf; the fluid and planet eaters boxes have a matching pair of functions each for
 * writing and reading. ReynoldsText derives a display figure from the stored fluid values and
 * stores nothing, so it has to be called again after either of them changes. HelpText returns
 * constant explanations and uses no settings.
 */
#include "settings/PhysicsOptions.h"

#include "settings/SettingsRecord.h"
#include "world/Numbers.h"

#include <cstdio>

namespace PhysicsOptions {

namespace {

// Pairs a pointer to a float member of SettingsRecord with its factor, so that one function can
// read or write whichever field a slider stands for.
struct Scale {
  float SettingsRecord::*field;
  // Slider steps per stored unit: position = field * scale, and field = position / scale.
  double scale;
};

// The index must be 0..2, as neither table is checked. Friction runs gravity, kinetic, static; a
// kind other than Friction runs efficiency, vertical gravity, Brownian. A new order here would
// connect sliders to the wrong fields.
Scale ScaleOf(Slider kind, int index) {
  static constexpr Scale friction[] = {
      {&SettingsRecord::FrictionGravity, 10}, {&SettingsRecord::KineticFriction, 100},
      {&SettingsRecord::StaticFriction, 100}};
  static constexpr Scale misc[] = {
      {&SettingsRecord::MoveEfficiency, 100}, {&SettingsRecord::VerticalGravity, 10},
      {&SettingsRecord::Brownian, 10}};
  return kind == Slider::Friction ? friction[index] : misc[index];
}

}  // namespace

// Undoes Slider_Change. Rounding matters because floats are inexact: a static friction of 0.7 is
// held as about 0.69999999, which times 100 would be cut to 69 instead of giving 70. The clamp
// keeps the result inside int before the cast.
int Position(Slider kind, int index) {
  const Scale s = ScaleOf(kind, index);
  return static_cast<int>(Numbers::RoundClamp(double{TmpOtps.*s.field} * s.scale, -2147483647, 2147483647));
}

std::string Slider_Change(Slider kind, int index, int position) {
  const Scale s = ScaleOf(kind, index);
  float& field = TmpOtps.*s.field;
  // The scale is a double, so the fraction survives: position 75 on kinetic friction stores 0.75.
  // The returned text is then made from the stored float, so it shows what was really kept.
  field = static_cast<float>(position / s.scale);
  // Efficiency is stored as a fraction but shown as a percentage: position 66 stores 0.66 and
  // returns "66%".
  if (kind == Slider::Misc && index == 0) return Numbers::Plain(position) + "%";
  return Numbers::PlainSingle(field);
}

// The box holds multiples of 1e-5 for viscosity and of 1e-7 for density, so typing "5" in the
// viscosity box stores 0.00005. Another index stores nothing.
void FluidText_Change(int index, const std::string& text) {
  const double v = Numbers::Val(text);
  if (index == 0) TmpOtps.FluidViscosity = v * 1e-5;
  if (index == 1) TmpOtps.FluidDensity = v * 1e-7;
}

// The factors are the inverses of those in FluidText_Change and must change together with them: a
// viscosity of 0.01 shows as 1000. An index other than 0 reads the density.
std::string FluidBoxText(int index) {
  return Numbers::Plain(index == 0 ? TmpOtps.FluidViscosity * 1e5 : TmpOtps.FluidDensity * 1e7);
}

std::string ReynoldsText() {
  double mu = TmpOtps.FluidViscosity;
  // Only the local copy is replaced, to avoid dividing by zero; the stored viscosity stays 0. With
  // a density of 1e-7 the result is then 120, and with a density of 0 it is 0.
  if (mu == 0) mu = 1e-7;
  // The 2 and the / 2 cancel, leaving density * 120 / viscosity, where 120 is the diameter the
  // unit help gives for a small bot. A density of 1e-7 and a viscosity of 0.000025 give 0.48.
  const float re = static_cast<float>(2 * TmpOtps.FluidDensity * 120 / 2 / mu);
  // From 10000 upwards the text switches to an exponent with two decimals, so 12000 reads
  // "1.20E+04". A float in this form is far shorter than the buffer.
  if (re >= 10000) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2E", double{re});
    return buf;
  }
  // A small number reads better with its leading zero here ("0.12").
  std::string text = Numbers::PlainSingle(re);
  // Searching backwards from position 0 can only match at the very start, so the second test means
  // "begins with". There the zero goes in after the sign: "-.5" becomes "-0.5".
  if (text[0] == '.') text.insert(0, "0");
  else if (text.rfind("-.", 0) == 0) text.insert(1, "0");
  return text;
}

void FlowType_Click(int index) { TmpOtps.FlowType = static_cast<std::uint8_t>(index); }
void ZeroMomentum_Click(bool ticked) { TmpOtps.ZeroMomentum = Numbers::Flag(ticked); }
void PlanetEaters_Click(bool ticked) { TmpOtps.PlanetEaters = Numbers::Flag(ticked); }

// The box counts in thousands: "14.4" stores 14400, the 14.4E+3 that the Planet Eaters help
// mentions.
void PlanetEatersText_Change(const std::string& text) {
  TmpOtps.PlanetEatersG = static_cast<float>(Numbers::Val(text) * 1000);
}

// Divides by the same 1000 that PlanetEatersText_Change multiplies by, so a stored 14400 shows as
// 14.4.
std::string PlanetEatersBoxText() { return Numbers::PlainSingle(static_cast<float>(TmpOtps.PlanetEatersG / 1000.0)); }

// The result points to a string literal, which lives as long as the program and must not be freed.
// Some texts carry their own \r\n breaks, so whatever shows them must accept several lines.
const char* HelpText(Help topic) {
  switch (topic) {
    // The range of 1 to 100 quoted for the box rests on the 1e-5 factor in FluidText_Change: 1E-3
    // / 1E-5 is 100. Change the text if that factor changes.
    case Help::Viscosity:
      return "Viscosity currently only effects bots under laminar flow types.  Resistive force under laminar flow = "
             "6 * pi * viscosity * velocity * radius of bot (normal bot has a radius of 60).  Experimentation has "
             "yielded that the approximate magnitude of an appropriate viscosity is between 1E-5 and 1E-3 (or "
             "between 1 and 100 in the text box, since it's multiplied by E-5).";
    // The bot density of 1E-6 quoted here corresponds to 10 in the density box, which counts in
    // units of 1e-7.
    case Help::Density:
      return "Density controls Bouyancy, Added Mass, and Terbulent Flow.  A small bot has a density of about 1E-6.  "
             "The higher the density, the stronger bouyancy forces, added mass, and terbulent drag are.  Terbulent "
             "drag is pi/4 * radius of bot ^ 2 (remember that an average bot radius is 60) * velocity ^2 * density.";
    case Help::Laminar:
      return "Laminar flow is characteristic of small objects moving slowly through thick liquids.  Imagine dust "
             "moving through air or bacteria moving through water.  The resistive force to movement is linearly "
             "proportional to velocity.";
    case Help::Turbulent:
      return "Terbulent flow is characteristic of large objects moving quickly through a thin liquid.  This is best "
             "exemplified by an airplane's movement through the air.  Resistive force to movement is proportional "
             "to velocity squared.";
    // The 3E+5 limit appears here only as text; ReynoldsText does not compare its result with it.
    case Help::Dynamic:
      return "The program will attempt to model the transition from laminar to turbulent flows as the Reynolds "
             "number changes (either from changes in density, viscosity, or velocity).  This is only an "
             "approximation using piecewise functions.  For Reynolds below 3E+5, the program will use Laminar "
             "flow.  For actions taken after 3E+5, consult the source code.";
    // ReynoldsText works out its figure for one fixed length of 120, with no velocity in it, so it
    // does not follow a single bot's movement.
    case Help::Reynolds:
      return "Reynolds number is a unitless representation of the ratio of turbulent forces to laminar forces.  Low "
             "Reynolds numbers mean a Laminar flow, while high numbers mean a turbulent flow.  The program will only "
             "use this number if flow type is dynamic.  Otherwise it's for your information only.  A reynolds "
             "number of less than 3E+5 is characteristic of Laminar flows.";
    case Help::ZGravity:
      return "Z axis gravity only effects the force of gravity.  The larger Z axis gravity, the stronger the effect "
             "of friction will be.";
    case Help::Kinetic:
      return "Coefficient of Kinetic Friction.  Generally lower than coefficient of static friction.  This "
             "multiplied by weight caused by Z axis gravity from a moving object gives a resistive force to motion "
             "that's independant of velocity.";
    case Help::Static:
      return "Coefficient of Static Friction.  Generally higher than coefficient of kinetic friction.  This "
             "multiplied by weight caused by Z axis gravity give a resistive force that must be overcome for motion "
             "to be achieved.";
    // The percentages are the ones Slider_Change shows for efficiency; 60% to 80% is stored as 0.6
    // to 0.8.
    case Help::Efficiency:
      return "Bang efficiency measures how efficient the .up, .dn, .dx, and .sx commands are.  100% is the ideal "
             "case, meaning that there is 100% conversion of energy spent to work done.\r\n\r\nThis is technically "
             "impossible because of the second law of thermodynamics.  A range of 60%-80% corresponds to biological "
             "systems, while 10-30% corresponds to most artifical systems such as machines.";
    case Help::YGravity:
      return "Measured in twips per cycle per cycle.  Points downwards, as if your computer is the side of a "
             "fishbowl.  Used in bouyancy and weight calculations.";
    case Help::Brownian:
      return "Random perturbations in the medium.  High Brownian motion is representative of very tiny "
             "organisms,such as viruses and bacteria.  The effect is to give the bot up to the set amount of Vorns "
             "in a random direction each cycle.";
    case Help::ZeroMomentum:
      return "Zero momentum simply prevents a bot from keeping any velocity from cycle to cycle.  Effects are "
             "similar to Laminar flow, but there are subtle differences.";
    // The quoted figures follow from the formula with masses of 1 and touching bots 120 apart:
    // 14400 / 120^2 is 1, and 864000 / 120^2 is 60.
    case Help::PlanetEaters:
      return "Planet Eaters gives all bots an attractive force towards all other bots.  The force is equal to G * "
             "m1 * m2 / distance between bots ^ 2.  A value of 14.4E+3 gives 1 Vorn attractive force to touching "
             "bots.  A G of 864E+3 gives a force of 60 Vorns to touching bots, and a force of 1.7 to bots 5 bot "
             "lengths away from each other.";
    // The 120 twips given here are the same length that ReynoldsText has built in, so the two
    // belong together.
    case Help::Units:
      return "Vivarix uses the following units:\r\n\r\n"
             "Distance : Twip.  A small bot has a diameter of 120 twips.\r\n\r\n"
             "Time : Cycle. The smallest measure of time possible is a single cycle\r\n\r\n"
             "Mass : Mass.  Yes, the unit is called a Mass.  A small bot has a mass of roughly 1 Mass.\r\n\r\n"
             "Force :                            .  Mass twip per cycle per cycle.  A Bang of one cycle has a force "
             "of one Vorn.\r\n\r\n"
             "Energy : NRG.  1 NRG is the basic unit block of what a bot reads back as *.nrg.  Each Bang costs 1 "
             "NRG under ideal settings.\r\n\r\n"
             "Impulse : Bang.  A Bang is a measure of the change in momentum of an object over a given time "
             "period, as well as a measure of flow of energy.  A robot under ideal conditions doing 1 .up store is "
             "spending 1 NRG and producing 1 Bang.";
    case Help::General:
      return "The medium in which the bots live has some remarkable properties that can become difficult to "
             "invision all at once.  Imagine their world is shaped like a piece of paper.  It's very long and very "
             "wide, but not very deep.  For friction, 'down' is considered to be in the direction of depth, that "
             "is, into your screen.  Since bots cannot move in this direction, Z axis Gravity only effects the "
             "force of friction.  Y axis gravity is imagining that 'down' for the bots and 'down' for you, the "
             "user, are the same.  \r\n\r\n"
             "For the purposes of friction, the bots are considered to be sliding along on a solid surface.  For "
             "purposes of drag (fluid dynamics) and bouyancy, it's supposed that the bots are living in an infinite "
             "body of liquid which can flow around them in all 3 dimensions.\r\n\r\n"
             "If the above paragraphs just confused the heck out of you, don't worry.  That's why there's presets "
             "on the main options page.  If you still feel up to playing with the sliders, I feel confidant you'll "
             "soon understand the effects with a little practice.";
  }
  // Reached only by a value that matches none of the cases, since each case returns; without it
  // such a value would run off the end of the function.
  return "";
}

}  // namespace PhysicsOptions
