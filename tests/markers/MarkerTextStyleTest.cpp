// The label texts and styles of SetMarkerText, on markers copied from the scene's templates.
#include "MarkerScene.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

// One feature code with the marker's inputs, followed by the look that SetMarkerText must give it.
struct StyleCase {
  const char* name;
  const char* code;
  int population;
  int elevation;
  // The elevation in the label depends on this text as well as on the number: the volcano with
  // elevation 3776 but "0" here shows no height.
  const char* content1;
  const char* text;
  int fontSize;  // for best fit: the largest size
  // The local height (y) of the label canvas above the marker.
  float labelAt;
  bool icon;
  int priority;  // the marker starts with priority 3
};

// Ranked place codes ignore the population: PPL with 9000000 people keeps size 3, and PPLC with 10
// still gets the capital's look and icon. Unranked codes change their look at 50000, 100000 and
// 500000, and the rows at 49999 and 50000 pin the first limit from both sides. PK falls into the
// lowest population step, so it looks like a small place and not like a mountain.
const StyleCase kStyles[] = {
    {"MountainRange", "MTS", 0, 4808, "4808", "<b>Alps</b>", 6, 1.5f, false, 3},
    {"MountainWithElevation", "MT", 0, 4808, "4808", "Alps (4808 m)", 2, 1, false, 3},
    {"Lake", "LK", 0, 0, "", "Alps", 2, 1, false, 3},
    {"Crater", "CRTR", 0, 0, "", "Alps", 2, 1, false, 3},
    {"Canyon", "CNYN", 0, 0, "", "<b>Alps</b>", 4, 1.5f, false, 3},
    {"VolcanoWithElevation", "VLC", 0, 3776, "3776", "<b>Alps</b> (3776 m)", 4, 1.5f, false, 3},
    {"VolcanoWithZeroShowsNoElevation", "VLC", 0, 3776, "0", "<b>Alps</b>", 4, 1.5f, false, 3},
    {"IslandsPriority9", "ISLS", 0, 0, "", "<b>Alps</b>", 6, 1.5f, false, 9},
    {"ValleysPriority9", "VALS", 0, 0, "", "<b>Alps</b>", 6, 1.5f, false, 9},
    {"SeaPriority9", "SEA", 0, 0, "", "<b>Alps</b>", 6, 1.5f, false, 9},
    {"OceanPriority9", "OCN", 0, 0, "", "<b>Alps</b>", 6, 1.5f, false, 9},
    {"DesertPriority9", "DSRT", 0, 0, "", "<b>Alps</b>", 6, 1.5f, false, 9},
    // Countries match the country rule and never the populated-place rule.
    {"IndependentCountry", "PCLI", 5000000, 0, "", "<b>Alps</b>", 4, 4, false, 3},
    {"DependentCountry", "PCLD", 10, 0, "", "<b>Alps</b>", 4, 4, false, 3},
    {"SecondOrderSeat", "PPLA2", 10, 0, "", "Alps", 4, 0.5f, false, 3},
    {"Capital", "PPLC", 10, 0, "", "<b>Alps</b>", 6, 2.5f, true, 3},
    {"FirstOrderSeat", "PPLA", 10, 0, "", "<b>Alps</b>", 5, 1.5f, false, 3},
    {"PopulatedPlace", "PPL", 9000000, 0, "", "Alps", 3, 0.25f, false, 3},
    // P-codes without a rank go by population.
    {"Population49999", "PPLXY", 49999, 0, "", "Alps", 4, 0.5f, false, 3},
    {"Population50000", "PPLXY", 50000, 0, "", "Alps", 6, 1, false, 3},
    {"Population100000", "PPLXY", 100000, 0, "", "<b>Alps</b>", 6, 1.5f, false, 3},
    {"Population500000", "PPLXY", 500000, 0, "", "<b>Alps</b>", 8, 2.5f, true, 3},
    {"PeakIsStyledByPopulation", "PK", 0, 0, "", "Alps", 4, 0.5f, false, 3},
};

// Joins the scene fixture with the table, so each row gets a freshly started scene and its own
// marker.
class FeatureStyle : public MarkerScene, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(FeatureStyle, TextSizeHeightIconAndPriority) {
  const StyleCase& c = GetParam();
  GPSMarker& m = Make(MarkerType::CityTiles);
  m.Text_Headline = "Alps";
  m.Text_Content1 = c.content1;
  m.Text_Content2 = c.code;
  m.Population = c.population;
  m.Elevation = c.elevation;
  // Starts away from 9, so rows that expect 9 prove the style raised it and rows that expect 3
  // prove it was left alone.
  m.Priority = 3;
  m.SetMarkerText();
  Text* text = m.LabelText();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, c.text);
  // With best fit on, the text's own fontSize does not set the upper limit, so the largest allowed
  // size is compared instead.
  EXPECT_EQ(text->resizeTextForBestFit ? text->resizeTextMaxSize : text->fontSize, c.fontSize);
  EXPECT_FLOAT_EQ(m.GPSCanvas->node()->localPosition().y, c.labelAt);
  ASSERT_TRUE(m.IconGraphic());
  EXPECT_EQ(m.IconGraphic()->enabled(), c.icon);
  EXPECT_EQ(m.Priority, c.priority);
  // Running it again gives the same result.
  m.SetMarkerText();
  // The bold tags and the elevation are built from the headline again; adding them to the previous
  // label would give doubled tags here.
  EXPECT_EQ(text->text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeatureStyle, ::testing::ValuesIn(kStyles), CaseName());

// MTS begins with MT, so a rule that matched by prefix would put the mountain's look over the
// range's. The same marker is then switched to MT to show that the two looks really differ in
// alignment, turn and colour.
TEST_F(MarkerScene, TheMountainRangeStyleAloneAppliesToMTS) {
  GPSMarker& m = Make(MarkerType::CityTiles);
  m.Text_Headline = "Alps";
  m.Text_Content2 = "MTS";
  m.Elevation = 4808;
  m.SetMarkerText();
  Text* text = m.LabelText();
  // Not the mountain's small grey turned text.
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  // The range's label is not turned, while the mountain's is turned by 60 degrees further down.
  EXPECT_FLOAT_EQ(text->node()->localEulerAngles().z, 0);
  EXPECT_NEAR(text->color.x, 30 / 255.0f, 1e-6f);
  m.Text_Content2 = "MT";
  m.SetMarkerText();
  EXPECT_EQ(text->alignment, TextAnchor::MiddleRight);
  EXPECT_NEAR(text->node()->localEulerAngles().z, 60, 1e-3f);
  EXPECT_NEAR(text->color.x, 50 / 255.0f, 1e-6f);
}

// One marker is restyled three times, so each style has to overwrite what the one before it left
// on the same shadow component.
TEST_F(MarkerScene, RankedPlacesGetABlackShadowAndCountriesScaleTheirParent) {
  GPSMarker& m = Make(MarkerType::CityTiles);
  m.Text_Headline = "Lyon";
  m.Text_Content2 = "PPLA2";
  m.SetMarkerText();
  auto* shadow = m.LabelText()->GetComponent<Shadow>();
  ASSERT_TRUE(shadow);
  EXPECT_TRUE(shadow->enabled());
  EXPECT_EQ(shadow->effectColor, Vec4(0, 0, 0, 1));
  EXPECT_EQ(shadow->effectDistance, Vec2(0.35f, -0.35f));
  m.Text_Content2 = "SEA";
  m.SetMarkerText();
  // The sea's shadow is partly transparent, with an alpha of 1 / 1.5, about 0.67, where the ranked
  // place had 1.
  EXPECT_NEAR(shadow->effectColor.w, 1 / 1.5f, 1e-6f);
  EXPECT_EQ(shadow->effectDistance, Vec2(0.5f, -0.5f));
  m.Text_Content2 = "PCLI";
  m.SetMarkerText();
  // The scale goes on the parent, which is the shared test group here because Make was given no
  // parent. Other markers below that group would grow by 4 as well.
  EXPECT_EQ(m.node()->parent()->localScale(), Vec3(4));
}

// Each kind builds its label from different fields. A sign joins its three texts with line breaks,
// and a city with just a headline ends without a break.
TEST_F(MarkerScene, TextsByKind) {
  GPSMarker& sign = Make(MarkerType::Sign);
  sign.Text_Headline = "A";
  sign.Text_Content1 = "B";
  sign.Text_Content2 = "C";
  sign.SetMarkerText();
  EXPECT_EQ(sign.LabelText()->text, "<b>A</b>\nB\nC");
  GPSMarker& city = Make(MarkerType::City);
  city.Text_Headline = "A";
  city.SetMarkerText();
  EXPECT_EQ(city.LabelText()->text, "<b>A</b>");
  GPSMarker& disaster = Make(MarkerType::Disaster);
  // The disaster's label comes from this key, looked up by Loka; its headline stays unset here.
  disaster.ASCIName = "INGAME_DISASTER0";
  disaster.SetMarkerText();
  EXPECT_EQ(disaster.LabelText()->text, "<b>" + ado().Loka("INGAME_DISASTER0") + "</b>");
  EXPECT_TRUE(disaster.LabelText()->resizeTextForBestFit);
  GPSMarker& loader = Make(MarkerType::SignTileLoader);
  // The headline is set on purpose, to show that a tile loader marker still keeps its label empty.
  loader.Text_Headline = "A";
  loader.SetMarkerText();
  EXPECT_EQ(loader.LabelText()->text, "");
}

}  // namespace
}  // namespace kst::test
