// Cloning templates: deep copies, reference mapping, naming, and the clone's
// own lifecycle.
#include <gtest/gtest.h>

#include "tests/native/test_components.h"

using namespace enginetest;
using engine::ScreenObject;

namespace {

// Records, when it wakes, where its target hangs: references are mapped by then.
struct Witness : engine::Behaviour<Witness> {
    static constexpr const char* kTypeName = "TestWitness";
    // Only target is described, so the clone copies and maps that field; sawParent gets its text
    // from each instance's own awake().
    static void describe(engine::TypeBuilder<Witness>& t) { t.field("target", &Witness::target); }
    std::shared_ptr<ScreenObject> target;
    std::string sawParent;
    // The dash stands for both a null target and a target at top level, so a reference that is
    // still unmapped shows up as a wrong string, not as a crash.
    void awake() override { sawParent = target && target->parent() ? target->parent()->name() : "-"; }
};

// Kept at namespace scope because probes store its address, which must outlive every rig.
const engine::Picture kStar{"star", "Star", "star.svg"};

// Card { Probe head; Body { Probe body; Hidden (inactive) { Ticker } } } and
// an Outside object with its own probe.
struct CardRig : Rig {
    // Members initialise in declaration order after the Rig base, so world is ready here and
    // Outside becomes a root before Card.
    std::shared_ptr<Probe> outside = withProbe("Outside");
    std::shared_ptr<ScreenObject> card = world.create("Card");
    std::shared_ptr<Probe> head, body;
    std::shared_ptr<Ticker> hiddenTicker;
    std::shared_ptr<Gem> gem = std::make_shared<Gem>(Gem{"Opal", 3});

    CardRig() {
        head = std::make_shared<Probe>();
        head->label = "Head";
        card->addComponent(head);
        body = withProbe("Body", card.get());
        hiddenTicker = withProbe<Ticker>("Hidden", body->object());
        // Hidden is switched off by its own flag, so showing the card later still leaves its
        // ticker asleep.
        hiddenTicker->object()->setActive(false);
        card->setStyleClass("card wide");
        card->setRect({{10, -20}, {300, 80}, {0, 1}});

        head->count = 4;
        head->names = {"a", "b"};
        head->tint = {9, 8, 7, 255};
        head->picture = &kStar;
        head->gem = gem;
        // From here the fields mix references into the card's subtree with references to Outside.
        // The lists also hold the card itself and head itself, so mapping has to cover the root
        // and the component that owns the field.
        head->target = body->object()->shared();
        head->peer = outside;
        head->targets = {card, outside->object()->shared(), hiddenTicker->object()->shared()};
        head->peers = {body, outside, head};
        head->onFire.push_back({body, Probe::type().operation("Bump")});
        head->onFire.push_back({outside, Probe::type().operation("Add"), engine::Arg{std::int32_t(10)}, true});
        body->target = card;
        body->peer = head;
        card->setActive(false);  // templates are kept hidden
        // The probes woke while the card was still active. The log is cleared after this frame so
        // that tests see just the hooks that cloning causes.
        frame();
        hookLog().clear();
    }
};

}  // namespace

TEST(EngineClone, CopiesTheSubtreeWithNamesFlagsValuesAndLooks) {
    CardRig rig;
    auto copy = rig.world.clone(*rig.card);
    EXPECT_EQ(copy->name(), "Card(Clone)");
    EXPECT_EQ(copy->parent(), nullptr);
    // With no parent given, the clone is appended to the top-level objects, after Outside and
    // Card.
    EXPECT_EQ(rig.world.roots().back(), copy);
    EXPECT_FALSE(copy->activeSelf());  // copied flag
    EXPECT_EQ(copy->styleClass(), "card wide");
    EXPECT_EQ(copy->rect(), rig.card->rect());
    EXPECT_EQ(copy->templateId(), rig.card->id());
    ASSERT_EQ(copy->childCount(), 1u);
    ScreenObject* body = copy->child(0);
    EXPECT_EQ(body->name(), "Body");
    ASSERT_EQ(body->childCount(), 1u);
    EXPECT_EQ(body->child(0)->name(), "Hidden");
    EXPECT_FALSE(body->child(0)->activeSelf());

    auto head = copy->get<Probe>();
    ASSERT_NE(head, nullptr);
    EXPECT_NE(head, rig.head);
    EXPECT_EQ(head->object(), copy.get());
    EXPECT_EQ(head->label, "Head");
    EXPECT_EQ(head->count, 4);
    EXPECT_EQ(head->names, seq("a", "b"));
    EXPECT_EQ(head->tint, (engine::Color{9, 8, 7, 255}));
    EXPECT_EQ(head->picture, &kStar);
    EXPECT_EQ(head->gem, rig.gem);  // records are shared, not copied
    EXPECT_NE(body->child(0)->get<Ticker>(), nullptr);
    // Hidden template, hidden clone: nothing woke.
    EXPECT_TRUE(hookLog().empty());

    // A clone of a clone names itself after its template's template.
    auto again = rig.world.clone(*copy, rig.outside->object());
    // The suffix is added to the name of the object being cloned, so it piles up: Card,
    // Card(Clone), Card(Clone)(Clone).
    EXPECT_EQ(again->name(), "Card(Clone)(Clone)");
    EXPECT_EQ(again->parent(), rig.outside->object());
    // The template id does not pile up like the name: copy already carries the card's id, and its
    // own clone inherits that id instead of copy's.
    EXPECT_EQ(again->templateId(), rig.card->id());
}

TEST(EngineClone, InsideReferencesPointIntoTheCloneAndOutsideOnesStay) {
    CardRig rig;
    auto copy = rig.world.clone(*rig.card);
    auto head = copy->get<Probe>();
    ScreenObject* body = copy->child(0);
    ScreenObject* hidden = body->child(0);
    auto bodyProbe = body->get<Probe>();

    EXPECT_EQ(head->target.get(), body);
    EXPECT_EQ(head->peer, rig.outside);
    ASSERT_EQ(head->targets.size(), 3u);
    // The template root listed itself here, so the entry must become the clone's root.
    EXPECT_EQ(head->targets[0], copy);
    EXPECT_EQ(head->targets[1].get(), rig.outside->object());
    EXPECT_EQ(head->targets[2].get(), hidden);
    ASSERT_EQ(head->peers.size(), 3u);
    EXPECT_EQ(head->peers[0], bodyProbe);
    EXPECT_EQ(head->peers[1], rig.outside);
    // A component that refers to itself must refer to its copy; rig.head here would tie the clone
    // to the template.
    EXPECT_EQ(head->peers[2], head);
    EXPECT_EQ(bodyProbe->target, copy);
    // Head points down to body and body points back up to head, so references can be resolved in
    // both directions only once both copies exist.
    EXPECT_EQ(bodyProbe->peer, head);

    // Bindings: the inside one reaches the clone's body, the outside one the outside probe.
    engine::invoke(head->onFire);
    // Bump raises the clone's body from 0 to 1 while the template's body stays at 0. Add carries
    // the argument 10 to the shared outside probe, taking it from 0 to 10.
    EXPECT_EQ(bodyProbe->count, 1);
    EXPECT_EQ(rig.body->count, 0);
    EXPECT_EQ(rig.outside->count, 10);
}

TEST(EngineClone, TemplateKeepsItsOwnValuesAndReferences) {
    CardRig rig;
    auto copy = rig.world.clone(*rig.card);
    auto head = copy->get<Probe>();
    // Scalar, list, reference list and child name are each changed on the clone, so any storage
    // still shared with the template would show below.
    head->count = 99;
    head->names.push_back("c");
    head->peers.clear();
    copy->child(0)->setName("Renamed");

    EXPECT_EQ(rig.card->name(), "Card");
    EXPECT_EQ(rig.card->childCount(), 1u);
    EXPECT_EQ(rig.card->child(0)->name(), "Body");
    EXPECT_EQ(rig.head->count, 4);
    EXPECT_EQ(rig.head->names, seq("a", "b"));
    EXPECT_EQ(rig.head->target, rig.body->object()->shared());
    EXPECT_EQ(rig.head->peers.size(), 3u);
    EXPECT_EQ(rig.body->target, rig.card);
    // The template's binding must still reach the template's own body, whose count goes from 0 to
    // 1.
    engine::invoke(rig.head->onFire);
    EXPECT_EQ(rig.body->count, 1);
}

TEST(EngineClone, ActiveCloneWakesAndEnablesAtCreationWithMappedReferences) {
    Rig rig;
    auto tpl = rig.world.create("Row");
    auto a = rig.withProbe<Ticker>("A", tpl.get());
    auto b = rig.withProbe("B", a->object());
    auto w = tpl->add<Witness>();
    // Set after add(), when the template's own awake() has already run with a null target; only a
    // clone can wake with the reference in place.
    w->target = b->object()->shared();
    rig.frame();
    hookLog().clear();

    auto holder = rig.world.create("Holder");
    auto copy = rig.world.clone(*tpl, holder.get());
    // The template is active, so clone() itself runs the hooks. The labels in the log show that
    // field values were copied before awake.
    EXPECT_EQ(hookLog(), seq("A:awake", "A:enable", "B:awake", "B:enable"));
    EXPECT_EQ(copy->get<Witness>()->sawParent, "A");
    // Both trees have a parent named A, so the name alone proves little; climbing from the target
    // to copy shows it is the clone's B.
    EXPECT_EQ(copy->get<Witness>()->target->parent()->parent(), copy.get());
    auto ticker = copy->getInChildren<Ticker>();
    // The started state is not copied although the updates field is, so the clone still gets a
    // start of its own.
    EXPECT_FALSE(ticker->started());
    int copied = ticker->updates;  // a value field like any other
    EXPECT_EQ(copied, 1);
    rig.frame();
    EXPECT_TRUE(ticker->started());
    EXPECT_EQ(ticker->updates, copied + 1);
    // The template stayed active through both frames, so it counts 2, just as the clone does with
    // its copied 1 plus one update.
    EXPECT_EQ(a->updates, 2);

    // A clone placed under a hidden parent wakes when that parent is shown.
    holder->setActive(false);
    // Hiding the holder disables the first clone, and those entries must not count against the
    // second.
    hookLog().clear();
    auto later = rig.world.clone(*tpl, holder.get());
    EXPECT_TRUE(hookLog().empty());
    holder->setActive(true);
    EXPECT_EQ(hooksOf("awake"), seq("A", "B"));
    // Showing the holder re-enables the first clone's A and B, then enables the new clone's pair.
    // Only the new pair appears under awake, since waking happens once.
    EXPECT_EQ(hooksOf("enable"), seq("A", "B", "A", "B"));
    (void)later;
}

TEST(EngineClone, ShowingAClonedHiddenTemplateEnablesOnlyTheClone) {
    CardRig rig;
    auto copy = rig.world.clone(*rig.card);
    copy->setActive(true);
    // Waking and enabling happen inside setActive(), parent before child, while start waits for
    // the next frame.
    EXPECT_EQ(hookLog(), seq("Head:awake", "Head:enable", "Body:awake", "Body:enable"));
    EXPECT_FALSE(rig.card->activeInHierarchy());
    rig.frame();
    EXPECT_EQ(hooksOf("start"), seq("Head", "Body"));
    // The clone's hidden ticker stays asleep like the template's.
    EXPECT_FALSE(copy->getInChildren<Ticker>()->started());
}
