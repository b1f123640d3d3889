/*
 * Sends presses, moves and releases at screen pixels through the engine and checks which UI
 * element hears each event, and in what order. A press is matched to the topmost raycast target,
 * then bubbles up to an object that handles it; the pressed element keeps the rest of the gesture,
 * and a press that hits nothing goes to the lower sinks instead. Recorders append "name.event"
 * strings to the fixture's shared log, which keeps growing within a test, so tests that check
 * several gestures clear it in between.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace orb::ui_test {
namespace {

using Strings = std::vector<std::string>;
using Kind = PointerEventKind;

// The target: 400 x 200 reference units centred on the screen, 200 x 100 pixels around (270, 480).
constexpr Vec2 kCentre{270, 480};

class PointerRoutingTest : public UiFixture {
 protected:
  // Adds a recorder that logs as "t" to a centred panel. An empty list of kinds makes it take
  // every kind of event, while a list limits it, so other events can pass it by.
  GameObject& Target(std::vector<Kind> kinds = {}) {
    GameObject& o = Panel("target", {540, 960}, {400, 200}).gameObject();
    recorder = &o.AddComponent<Recorder>("t", &log, std::move(kinds));
    return o;
  }
  // Set by Target() and null before that. It points at a component of the target object, so do not
  // read it once that object is destroyed.
  Recorder* recorder = nullptr;
};

TEST_F(PointerRoutingTest, ATapIsAClickAndNoDrag) {
  Target();
  Tap(kCentre);
  EXPECT_EQ(log, (Strings{"t.enter", "t.down", "t.up", "t.click"}));
  EXPECT_FALSE(recorder->last.dragging);
}

TEST_F(PointerRoutingTest, APressBecomesADragOnlyPastTenPixels) {
  Target();
  struct Case {
    Vec2 move;
    bool drags;
  };
  // The straight-line distance counts, not either axis alone: (8, 8) drags although both parts are
  // below ten. Exactly ten pixels is still a tap.
  const Case cases[] = {{{9, 0}, false},  {{11, 0}, true}, {{0, -9}, false}, {{0, -11}, true},
                        {{10, 0}, false}, {{7, 7}, false} /* 9.9 px */, {{8, 8}, true} /* 11.3 px */};
  for (const Case& c : cases) {
    log.clear();
    Press(kCentre);
    Move(kCentre + c.move);
    Release(kCentre + c.move);
    // Only the first press enters the target. The moves are too short to leave it, so later cases
    // start with the pointer already inside.
    if (!log.empty() && log.front() == "t.enter") log.erase(log.begin());
    // A gesture that became a drag gives no click, even though it is released over the element it
    // pressed.
    Strings expected = c.drags ? Strings{"t.down", "t.begindrag", "t.drag", "t.up", "t.enddrag"}
                               : Strings{"t.down", "t.up", "t.click"};
    EXPECT_EQ(log, expected) << c.move.x << "," << c.move.y;
  }
}

TEST_F(PointerRoutingTest, DuringAPressEventsGoToThePressedElementAndTheReleaseComesBeforeTheEndOfDrag) {
  GameObject& target = Target();
  Press(kCentre);
  Move(kCentre + Vec2{30, 0});
  EXPECT_TRUE(recorder->last.dragging);
  // The delta is measured from the previous pointer position, not from the press: the next move,
  // to (40, -5) from the centre, reports only (10, 5).
  EXPECT_EQ(recorder->last.delta, (Vec2{30, 0}));
  Move(kCentre + Vec2{40, -5});
  // Event data is bottom-left origin, y up: moving up the screen is a positive delta.
  EXPECT_EQ(recorder->last.delta, (Vec2{10, 5}));
  EXPECT_EQ(recorder->last.position, (Vec2{310, 960 - 475}));
  EXPECT_EQ(recorder->last.positionTopLeft, (Vec2{310, 475}));
  // The press was at mid-height, so y is 480 from either origin: 960 - 480 = 480.
  EXPECT_EQ(recorder->last.pressPosition, (Vec2{270, 480}));
  Release({500, 900});  // far outside the target, in one jump
  // The release and the end of the drag go to the pressed element; the exit follows them.
  EXPECT_EQ(log, (Strings{"t.enter", "t.down", "t.begindrag", "t.drag", "t.drag", "t.up", "t.enddrag", "t.exit"}));
  // byKind holds the event data by kind, so the end of the drag can be checked after the exit has
  // replaced `last`. Nothing lies under the release point, hence the null current object, while
  // dragging stays true until the exit.
  const PointerEventData& end = recorder->byKind["enddrag"];
  EXPECT_EQ(end.pointerPress, &target);
  EXPECT_EQ(end.pointerCurrent, nullptr);
  EXPECT_TRUE(end.dragging);
  EXPECT_FALSE(recorder->byKind["exit"].dragging);
}

TEST_F(PointerRoutingTest, AReleaseOffThePressedElementIsNoClick) {
  Target();
  Press(kCentre);
  Release({20, 20});  // a jump with no move in between: no drag either
  // The up event still goes to the pressed element, and the release itself moves the hover off it,
  // which gives the exit.
  EXPECT_EQ(log, (Strings{"t.enter", "t.down", "t.up", "t.exit"}));
}

TEST_F(PointerRoutingTest, EventsBubbleFromAChildTextToItsButtonAndDragsBubblePastTheButton) {
  // target (takes drags only) <- button <- label (a raycast target covering the button).
  GameObject& target = Target({Kind::BeginDrag, Kind::Drag, Kind::EndDrag});
  // The panel's own image can no longer be hit, so whatever reaches the target here has bubbled up
  // from its children.
  target.GetComponent<Image>()->raycastTarget = false;
  Button& button = MakeButton("button", {200, 100}, {300, 150}, &target);
  // Limited to down and up, so this object does not take the drag events and they go on to the
  // target.
  button.gameObject().AddComponent<Recorder>("b", &log, std::vector<Kind>{Kind::Down, Kind::Up});
  GameObject& label = Element("label", {150, 75}, {300, 150}, &button.gameObject());
  auto& text = label.AddComponent<Text>();
  text.text = "Play";
  text.raycastTarget = true;
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  EXPECT_EQ(engine.System<UiSystem>().Raycast(kCentre), &label);
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);

  log.clear();
  Press(kCentre);
  Move(kCentre + Vec2{20, 0});
  Release(kCentre + Vec2{20, 0});
  // The count is still the one from the tap: a 20 pixel drag cancels the click even though the
  // drag was handled by the target and not by the button.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log, (Strings{"b.down", "t.begindrag", "t.drag", "b.up", "t.enddrag"}));
}

TEST_F(PointerRoutingTest, EnterAndExitFollowTheHandlerUnderThePointer) {
  Button& button = MakeButton("button", {540, 960}, {400, 200});
  button.gameObject().AddComponent<Recorder>("b", &log, std::vector<Kind>{Kind::Enter, Kind::Exit});
  GameObject& label = Element("label", {200, 100}, {100, 50}, &button.gameObject());
  label.AddComponent<Text>().raycastTarget = true;

  Move({0, 0});
  // The label spans only x 245 to 295 in pixels, so x = 190 is on the button but beside the label.
  Move(kCentre + Vec2{-80, 0});  // the button's own image
  Move(kCentre);                 // its label: the same handler, nothing to report
  Move({0, 0});
  EXPECT_EQ(log, (Strings{"b.enter", "b.exit"}));
}

TEST_F(PointerRoutingTest, TheButtonLooksPressedOnlyWhileThePointerThatPressedItIsOverIt) {
  Button& button = MakeButton("button", {540, 960}, {400, 200});
  Press(kCentre);
  EXPECT_TRUE(button.pressed());
  Move({5, 5});
  EXPECT_FALSE(button.pressed());
  // Leaving does not end the press: coming back with the pointer still held shows the button
  // pressed again.
  Move(kCentre);
  EXPECT_TRUE(button.pressed());
  Release(kCentre);
  EXPECT_FALSE(button.pressed());
}

TEST_F(PointerRoutingTest, AButtonThatIsDisabledOrInactiveGetsNoClick) {
  struct Case {
    const char* name;
    void (*setUp)(Button&, GameObject& parent);
  };
  // The enabled case is the control: it proves that the tap does land on the button in this
  // layout, so a zero in the others comes from their setup.
  const Case cases[] = {
      {"enabled", [](Button&, GameObject&) {}},
      {"not interactable", [](Button& b, GameObject&) { b.interactable = false; }},
      {"inactive", [](Button& b, GameObject&) { b.gameObject().SetActive(false); }},
      {"parent inactive", [](Button&, GameObject& p) { p.SetActive(false); }},
  };
  for (const Case& c : cases) {
    // The group fills the reference screen, so (540, 960) inside it is the same centre that
    // kCentre taps.
    GameObject& parent = Element("group", {540, 960}, {1080, 1920});
    Button& button = MakeButton("button", {540, 960}, {400, 200}, &parent);
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    c.setUp(button, parent);
    Tap(kCentre);
    EXPECT_EQ(clicks, c.name == std::string("enabled") ? 1 : 0) << c.name;
    engine.Destroy(parent);
    engine.Frame(1.f / 60);
  }
}

TEST_F(PointerRoutingTest, AButtonHiddenByItsOwnClickGetsNoSecondClick) {
  Button& button = MakeButton("button", {540, 960}, {400, 200});
  int clicks = 0;
  button.onClick.AddListener([&] {
    ++clicks;
    // Deactivates the button from inside its own click callback, so the dispatch has to cope with
    // an element that goes inactive under it.
    button.gameObject().SetActive(false);
  });
  Tap(kCentre);
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, APanelAboveAButtonTakesTheEventsUnlessItIsNoRaycastTargetOrDrawnBelow) {
  struct Case {
    const char* name;
    bool raycastTarget;
    bool ownCanvas;
    int canvasOrder;
    bool buttonClicked;
  };
  // Equal sorting orders leave the later canvas on top; otherwise the higher order wins, whichever
  // was made first. Without a raycast target the panel is passed over although it is still drawn
  // above.
  const Case cases[] = {
      {"later sibling", true, false, 0, false},
      {"later sibling, no raycast target", false, false, 0, true},
      {"later canvas", true, true, 0, false},
      {"canvas sorted below", true, true, -1, true},
      {"canvas sorted above, made first", true, true, 1, false},
  };
  for (const Case& c : cases) {
    log.clear();
    GameObject* panelParent = canvasObject;
    GameObject* ownCanvas = nullptr;
    if (c.ownCanvas) {
      ownCanvas = &engine.CreateObject("overlay");
      ownCanvas->AddComponent<Canvas>().sortingOrder = c.canvasOrder;
      panelParent = ownCanvas;
    }
    // The button is made after the other canvas, so only the sorting order puts that one on top.
    Button& button = MakeButton("button", {540, 960}, {400, 200});
    button.gameObject().AddComponent<Recorder>("b", &log);
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    GameObject& panel = Element("panel", {540, 960}, {1080, 1920}, panelParent);
    auto& image = panel.AddComponent<Image>();
    image.color = Color{0, 0, 0, 0.5f};
    image.raycastTarget = c.raycastTarget;

    // The sink is shared by all the cases, so phases left from one would fail the next.
    engine.System<LowerSink>().phases.clear();
    Tap(kCentre);
    EXPECT_EQ(clicks, c.buttonClicked ? 1 : 0) << c.name;
    if (!c.buttonClicked) {
      // The panel has no event handler, yet it blocks the button completely: not even an enter or
      // a down gets through.
      EXPECT_TRUE(log.empty()) << c.name;
    }
    // Either way the overlay consumed the tap.
    EXPECT_TRUE(engine.System<LowerSink>().phases.empty()) << c.name;
    engine.Destroy(button.gameObject());
    engine.Destroy(panel);
    if (ownCanvas) engine.Destroy(*ownCanvas);
    engine.Frame(1.f / 60);
  }
}

TEST_F(PointerRoutingTest, APressThatHitsNothingIsLeftWithItsMovesAndReleaseToTheLowerSinks) {
  Target();
  auto& lower = engine.System<LowerSink>();
  // Pressed outside, then dragged across the target and released on it.
  Press({10, 10});
  Move(kCentre);
  Release(kCentre);
  using P = PointerEvent::Phase;
  EXPECT_EQ(lower.phases, (std::vector<P>{P::Down, P::Move, P::Up}));
  // The target is not even entered as the pointer crosses it, because the press decided who owns
  // the gesture.
  EXPECT_TRUE(log.empty());

  // Pressed on the target and released outside: all of it is the overlay's.
  lower.phases.clear();
  Press(kCentre);
  Move({10, 10});
  Release({10, 10});
  EXPECT_TRUE(lower.phases.empty());
}

TEST_F(PointerRoutingTest, AnElementDestroyedDuringItsPressGetsNothingMore) {
  GameObject& target = Target();
  Press(kCentre);
  engine.Destroy(target);
  engine.Frame(1.f / 60);
  Move(kCentre + Vec2{30, 0});
  Release(kCentre + Vec2{30, 0});
  // The 30 pixel move would have begun a drag, but the destroyed element gets no drag, no up and
  // no exit.
  EXPECT_EQ(log, (Strings{"t.enter", "t.down"}));
}

TEST_F(PointerRoutingTest, CenterOfFindsTheFirstActiveElementOfThatName) {
  GameObject& hidden = Element("button_Start", {100, 100}, {50, 50});
  Element("button_Start", {540, 960}, {50, 50});
  hidden.SetActive(false);
  // The hidden element was made first and has the same name, so a search that ignored the active
  // state would return its centre instead. The result is in top-left pixels, not reference units.
  auto centre = engine.System<UiSystem>().CenterOf("button_Start");
  ASSERT_TRUE(centre.has_value());
  EXPECT_EQ(*centre, kCentre);
  EXPECT_FALSE(engine.System<UiSystem>().CenterOf("nothing").has_value());
  // Elements() lists inactive ones too, the canvas first.
  auto all = engine.System<UiSystem>().Elements();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], canvasObject);
  EXPECT_EQ(all[1], &hidden);
}

}  // namespace
}  // namespace orb::ui_test
