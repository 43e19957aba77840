// The physics and cost presets of the settings dialog and the physics options
// dialog's scales and Reynolds number.

#include "settings/PhysicsCosts.h"
#include "settings/PhysicsOptions.h"
#include "settings/SettingsRecord.h"

#include <gtest/gtest.h>

namespace {

// Drives the click, slider and text handlers of both dialogs and compares what they leave in the
// settings record. The handlers work on one shared global, TmpOtps: a test seeds fields with
// values a preset does not use, calls a handler with a combo text, radio index, slider position or
// box text, then reads the fields or the returned text. The fixture puts a default record back
// before and after each test, so no test depends on another's leftovers. Field comparisons are
// exact, so expected values must have the field's own precision.
class PhysicsCostsTest : public ::testing::Test {
 protected:
  void SetUp() override { TmpOtps = SettingsRecord{}; }
  void TearDown() override { TmpOtps = SettingsRecord{}; }
};

TEST_F(PhysicsCostsTest, EveryPresetWritesExactlyItsValues) {
  struct Drag {
    const char* name;
    double viscosity, density;
  };
  for (const Drag d : {Drag{"Thick Fluid", 0.01, 1e-7}, Drag{"Transitory", 0.0005, 1e-7},
                       Drag{"Thin Fluid", 0.000025, 1e-7}, Drag{"No Fluid Resistance", 0, 0}}) {
    // No preset uses 9, so one that skips a field is caught, even where the expected value is 0.
    TmpOtps.FluidViscosity = TmpOtps.FluidDensity = 9;
    EXPECT_TRUE(optionsform::DragCombo_Click(d.name));
    EXPECT_EQ(TmpOtps.FluidViscosity, d.viscosity) << d.name;
    EXPECT_EQ(TmpOtps.FluidDensity, d.density) << d.name;
  }
  struct Friction {
    const char* name;
    float gravity, staticFriction, kinetic;
  };
  // The f suffixes matter: the double 0.9 differs from the float 0.9f and would fail the exact
  // comparison.
  for (const Friction f : {Friction{"Sandpaper", 4, 0.9f, 0.75f}, Friction{"Metal", 2, 0.6f, 0.4f},
                           Friction{"Teflon", 1, 0.05f, 0.05f}, Friction{"No Surface Friction", 0, 0, 0}}) {
    EXPECT_TRUE(optionsform::FrictionCombo_Click(f.name));
    EXPECT_EQ(TmpOtps.FrictionGravity, f.gravity) << f.name;
    EXPECT_EQ(TmpOtps.StaticFriction, f.staticFriction) << f.name;
    EXPECT_EQ(TmpOtps.KineticFriction, f.kinetic) << f.name;
  }
  // Pairs a handler with a pointer to the one field it must set, so a single loop can serve three
  // combos.
  struct Single {
    bool (*click)(const std::string&);
    const char* name;
    float SettingsRecord::*field;
    float value;
  };
  const Single singles[] = {
      {optionsform::EfficiencyCombo_Click, "Ideal", &SettingsRecord::MoveEfficiency, 1},
      {optionsform::EfficiencyCombo_Click, "Biological", &SettingsRecord::MoveEfficiency, 0.66f},
      {optionsform::EfficiencyCombo_Click, "Mechanical", &SettingsRecord::MoveEfficiency, 0.33f},
      {optionsform::BrownianCombo_Click, "Bacteria", &SettingsRecord::Brownian, 0.5f},
      {optionsform::BrownianCombo_Click, "Animal", &SettingsRecord::Brownian, 0},
      {optionsform::GravityCombo_Click, "None", &SettingsRecord::VerticalGravity, 0},
      {optionsform::GravityCombo_Click, "Moon", &SettingsRecord::VerticalGravity, 0.05f},
      {optionsform::GravityCombo_Click, "Earth", &SettingsRecord::VerticalGravity, 0.2f},
  };
  for (const Single& s : singles) {
    // Without this seed, "Animal" and "None" could pass on a field that was already 0.
    TmpOtps.*s.field = 9;
    EXPECT_TRUE(s.click(s.name));
    EXPECT_EQ(TmpOtps.*s.field, s.value) << s.name;
  }
}

TEST_F(PhysicsCostsTest, ATextThatIsNoEntryChangesNothing) {
  TmpOtps.VerticalGravity = 3;
  TmpOtps.FluidViscosity = 3;
  // Matching is exact: lower case or a trailing space makes a different text, and the handler
  // reports false.
  for (const char* text : {"Set Gravity", "moon", "Moon ", ""}) EXPECT_FALSE(optionsform::GravityCombo_Click(text));
  EXPECT_FALSE(optionsform::DragCombo_Click("Set Drag"));
  EXPECT_EQ(TmpOtps.VerticalGravity, 3);
  EXPECT_EQ(TmpOtps.FluidViscosity, 3);
}

TEST_F(PhysicsCostsTest, PhysicsRadios) {
  TmpOtps.FluidViscosity = 7;
  TmpOtps.FluidDensity = 8;
  TmpOtps.FrictionGravity = TmpOtps.StaticFriction = TmpOtps.KineticFriction = 5;
  // "Fluid" with the drag combo still on its initial text: no friction, the fluid stays.
  optionsform::FluidSolidRadio_Click(0, "Set Drag", "No Surface Friction");
  EXPECT_EQ(TmpOtps.FrictionGravity, 0);
  EXPECT_EQ(TmpOtps.KineticFriction, 0);
  EXPECT_EQ(TmpOtps.FluidViscosity, 7);
  EXPECT_EQ(TmpOtps.FluidDensity, 8);
  EXPECT_EQ(TmpOtps.FluidSolid, 0);
  // Index 1 applies both texts: the drag entry clears the 7 and 8 kept so far, and "Metal"
  // replaces the zeros left by the first click.
  optionsform::FluidSolidRadio_Click(1, "No Fluid Resistance", "Metal");
  EXPECT_EQ(TmpOtps.FluidViscosity, 0);
  EXPECT_EQ(TmpOtps.FluidDensity, 0);
  EXPECT_EQ(TmpOtps.FrictionGravity, 2);
  EXPECT_EQ(TmpOtps.StaticFriction, 0.6f);
  EXPECT_EQ(TmpOtps.KineticFriction, 0.4f);
  const SettingsRecord before = TmpOtps;
  optionsform::FluidSolidRadio_Click(2, "Thick Fluid", "Sandpaper");
  // The selected radio may change, so it is put back before the whole records are compared.
  TmpOtps.FluidSolid = before.FluidSolid;
  EXPECT_TRUE(TmpOtps == before);  // "Custom" changes no value
}

TEST_F(PhysicsCostsTest, CostRadios) {
  TmpOtps.Costs.fill(3);
  optionsform::CostRadio_Click(2);
  for (float c : TmpOtps.Costs) EXPECT_EQ(c, 3);
  EXPECT_EQ(TmpOtps.CostPreset, 2);
  optionsform::CostRadio_Click(0);
  for (float c : TmpOtps.Costs) EXPECT_EQ(c, 0);  // the multiplier too
  // Filled again so that slots outside the table below must be actively cleared by preset 1, not
  // merely left at the zeros of preset 0.
  TmpOtps.Costs.fill(3);
  optionsform::CostRadio_Click(1);
  EXPECT_EQ(TmpOtps.CostPreset, 1);
  // Pairs of slot and cost. A slot missing here is expected to be 0: slot 5 must hold 0.004, slot
  // 6 nothing.
  const std::pair<int, float> f1[] = {{5, 0.004f}, {7, 0.04f}, {20, 0.05f}, {22, 2},      {23, 2},      {26, 1},
                                      {27, 1},     {28, 1},    {29, 1},     {30, 1e-5f}, {31, 0.01f}, {54, 1}};
  for (int slot = 0; slot < CostTableSize; ++slot) {
    float expected = 0;
    for (const auto& [s, v] : f1)
      if (s == slot) expected = v;
    EXPECT_EQ(TmpOtps.Costs[slot], expected) << slot;
  }
}

TEST_F(PhysicsCostsTest, Sliders) {
  struct Case {
    int position;
    float elasticity;
    const char* text;
  };
  // Positions are tenths: 3 stores 0.3f. The text drops the leading zero, giving ".3", and whole
  // values show no decimals.
  for (const Case c : {Case{-10, -1, "-1"}, Case{3, 0.3f, ".3"}, Case{0, 0, "0"}, Case{10, 1, "1"}}) {
    EXPECT_EQ(optionsform::Elasticity_Change(c.position), c.text);
    EXPECT_EQ(TmpOtps.Elasticity, c.elasticity);
  }
  optionsform::MaxVelSlider_Change(180);
  EXPECT_EQ(TmpOtps.MaxVelocity, 180);
}

TEST_F(PhysicsCostsTest, SliderPositionsAreTakenInDoubleFromTheFloatFields) {
  using PhysicsOptions::Slider;
  // 0.05f is slightly more than 0.05. Ten times that in double lies just above 0.5 and rounds up
  // to 1, while a float product would be exactly 0.5 and depend on how ties are rounded.
  TmpOtps.VerticalGravity = 0.05f;  // the "Moon"
  TmpOtps.MoveEfficiency = 0.66f;
  TmpOtps.StaticFriction = 0.9f;
  TmpOtps.KineticFriction = 0.75f;
  TmpOtps.FrictionGravity = 4;
  TmpOtps.Brownian = 0.5f;
  EXPECT_EQ(PhysicsOptions::Position(Slider::Misc, 1), 1);
  // Efficiency and the two friction coefficients are scaled by 100, so 0.66f gives 66; gravity,
  // friction gravity and Brownian motion are scaled by 10, so 4 gives 40.
  EXPECT_EQ(PhysicsOptions::Position(Slider::Misc, 0), 66);
  EXPECT_EQ(PhysicsOptions::Position(Slider::Friction, 2), 90);
  EXPECT_EQ(PhysicsOptions::Position(Slider::Friction, 1), 75);
  EXPECT_EQ(PhysicsOptions::Position(Slider::Friction, 0), 40);
  EXPECT_EQ(PhysicsOptions::Position(Slider::Misc, 2), 5);
  // Back through the sliders: the presets stay what they were, the Moon becomes 0.1.
  EXPECT_EQ(PhysicsOptions::Slider_Change(Slider::Misc, 1, 1), ".1");
  EXPECT_EQ(TmpOtps.VerticalGravity, 0.1f);
  EXPECT_EQ(PhysicsOptions::Slider_Change(Slider::Misc, 0, 66), "66%");
  // Position 66 must come back as the same float the preset writes, or opening and moving the
  // slider would alter the preset.
  EXPECT_EQ(TmpOtps.MoveEfficiency, 0.66f);
  PhysicsOptions::Slider_Change(Slider::Friction, 2, 90);
  EXPECT_EQ(TmpOtps.StaticFriction, 0.9f);
  PhysicsOptions::Slider_Change(Slider::Friction, 1, 75);
  EXPECT_EQ(TmpOtps.KineticFriction, 0.75f);
}

TEST_F(PhysicsCostsTest, FluidBoxesAndReynoldsNumber) {
  struct Case {
    const char* viscosity;
    const char* density;
    const char* reynolds;
  };
  // The figure is 120 times density over viscosity after scaling: 10e-7 / 100e-5 is 0.001, hence
  // "0.12". A viscosity of 0 still gives a finite number, the one 1e-7 would give: 120 x 1e-5 /
  // 1e-7 = 12000. The sign of a negative viscosity carries through.
  for (const Case c : {Case{"100", "10", "0.12"}, Case{"0", "100", "1.20E+04"}, Case{"1", "1", "1.2"},
                       Case{"-100", "10", "-0.12"}, Case{"abc", "0", "0"}}) {
    PhysicsOptions::FluidText_Change(0, c.viscosity);
    PhysicsOptions::FluidText_Change(1, c.density);
    EXPECT_EQ(PhysicsOptions::ReynoldsText(), c.reynolds) << c.viscosity << " " << c.density;
  }
  PhysicsOptions::FluidText_Change(0, "100");
  PhysicsOptions::FluidText_Change(1, "10");
  // Written as a product because the comparison is exact and a decimal literal could differ in the
  // last bit.
  EXPECT_EQ(TmpOtps.FluidViscosity, 100 * 1e-5);
  EXPECT_EQ(TmpOtps.FluidDensity, 10 * 1e-7);
  PhysicsOptions::FluidText_Change(0, "2.5");
  EXPECT_EQ(TmpOtps.FluidViscosity, 2.5e-5);
  // The box text undoes the 1e-5 scale, and the rounding error of that division must not show.
  EXPECT_EQ(PhysicsOptions::FluidBoxText(0), "2.5");
  PhysicsOptions::PlanetEatersText_Change("14.4");
  // This box counts in thousands: 14.4 is stored as 14400 and shown as 14.4 again.
  EXPECT_EQ(TmpOtps.PlanetEatersG, 14400);
  EXPECT_EQ(PhysicsOptions::PlanetEatersBoxText(), "14.4");
}

// Searches for fragments with unusual spacing, so tidying the help texts makes this fail: a run of
// 28 blanks, a comma without a space, and two blanks before the line breaks.
TEST_F(PhysicsCostsTest, HelpTextsAsWritten) {
  using PhysicsOptions::Help;
  const std::string units = PhysicsOptions::HelpText(Help::Units);
  EXPECT_NE(units.find("Force :" + std::string(28, ' ') + ".  Mass twip"), std::string::npos);
  EXPECT_NE(std::string(PhysicsOptions::HelpText(Help::Brownian)).find("organisms,such"), std::string::npos);
  const std::string general = PhysicsOptions::HelpText(Help::General);
  EXPECT_NE(general.find("are the same.  \r\n\r\nFor the purposes"), std::string::npos);
}

}  // namespace
