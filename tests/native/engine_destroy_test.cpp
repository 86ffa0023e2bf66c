// End-of-frame destruction: what stays readable, what is dropped, and what
// the renderer is told.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/native/test_components.h"

using namespace enginetest;
using engine::ScreenObject;

namespace {

// Destroys another object when it goes.
struct Chain : engine::Behaviour<Chain> {
    static constexpr const char* kTypeName = "TestChain";
    // Nothing is described, so next is a plain pointer that the engine neither maps nor clears;
    // the test keeps its target alive.
    static void describe(engine::TypeBuilder<Chain>&) {}
    ScreenObject* next = nullptr;
    void onDestroy() override {
        // destroy() only marks the object, so calling it from a hook is allowed; the same
        // end-of-frame pass must then pick up the new mark.
        if (next) world().destroy(next);
    }
};

// Creates an object below its own object's parent when it goes.
struct Spawner : engine::Behaviour<Spawner> {
    static constexpr const char* kTypeName = "TestSpawner";
    static void describe(engine::TypeBuilder<Spawner>&) {}
    std::uint32_t spawned = 0;
    // The parent must still be reachable while this hook runs. The id is kept instead of a pointer
    // because the new object does not outlive the frame.
    void onDestroy() override { spawned = world().create("Late", object()->parent())->id(); }
};

}  // namespace

TEST(EngineDestroy, ObjectStaysInPlaceUntilTheEndOfTheFrame) {
    Rig rig;
    auto parent = rig.world.create("Parent");
    auto doomed = rig.withProbe<Ticker>("Doomed", parent.get());
    auto after = rig.world.create("After", parent.get());
    rig.frame();
    // Taken before destruction because the component's object() turns null afterwards, and the id
    // is needed for the lookup that must fail.
    ScreenObject* obj = doomed->object();
    std::uint32_t id = obj->id();

    rig.world.destroy(obj);
    rig.world.destroy(obj);  // twice is once
    EXPECT_TRUE(obj->pendingDestroy());
    EXPECT_FALSE(obj->destroyed());
    EXPECT_EQ(obj->parent(), parent.get());
    EXPECT_EQ(obj->siblingIndex(), 0);
    // Path lookup, sibling position and component lookup all still answer, so code running later
    // in the frame sees an unchanged tree.
    EXPECT_EQ(rig.world.find("Parent/Doomed"), obj);
    EXPECT_EQ(obj->get<Ticker>(), doomed);

    rig.frame();  // still updated in the frame it goes
    // One update came from the first frame and one from the frame that removes it; the third frame
    // below must add none.
    EXPECT_EQ(doomed->updates, 2);
    EXPECT_TRUE(doomed->destroyed());
    EXPECT_EQ(doomed->object(), nullptr);
    EXPECT_EQ(parent->childCount(), 1u);
    // After moves from index 1 to 0 once Doomed has left the child list.
    EXPECT_EQ(after->siblingIndex(), 0);
    EXPECT_EQ(rig.world.findById(id), nullptr);
    EXPECT_EQ(rig.world.find("Parent/Doomed"), nullptr);
    EXPECT_EQ(hooksOf("disable"), seq("Doomed"));
    EXPECT_EQ(hooksOf("destroy"), seq("Doomed"));
    rig.frame();
    EXPECT_EQ(doomed->updates, 2);
}

TEST(EngineDestroy, HeldComponentKeepsValuesAndRecordsButDropsSceneReferences) {
    Rig rig;
    auto gem = std::make_shared<Gem>(Gem{"Ruby", 7});
    auto other = rig.withProbe("Other");
    auto p = rig.withProbe("Held");
    p->count = 5;
    p->ratio = 0.25f;
    p->names = {"x", "y"};
    p->tint = {1, 2, 3, 4};
    p->gem = gem;
    p->target = other->object()->shared();
    p->peer = other;
    // The lists include the probe and its own object, so leaving them filled would make a cycle
    // that keeps both alive.
    p->targets = {other->object()->shared(), p->object()->shared()};
    p->peers = {other, p};
    p->onFire.push_back({other, Probe::type().operation("Bump")});
    // A second owner stands for code that still holds the component after its object is gone.
    std::vector<std::shared_ptr<Probe>> elsewhere{p};

    rig.world.destroy(p->object());
    rig.frame();
    auto& held = *elsewhere[0];
    EXPECT_TRUE(held.destroyed());
    EXPECT_EQ(held.object(), nullptr);
    EXPECT_FALSE(held.isActive());
    // A lookup through a detached component gives null although object() is null too.
    EXPECT_EQ(held.get<Probe>(), nullptr);
    EXPECT_EQ(held.label, "Held");
    EXPECT_EQ(held.count, 5);
    EXPECT_EQ(held.ratio, 0.25f);
    EXPECT_EQ(held.names, seq("x", "y"));
    EXPECT_EQ(held.tint, (engine::Color{1, 2, 3, 4}));
    EXPECT_EQ(held.gem, gem);
    // Objects, components and bindings are let go, while plain values, lists of text and the
    // shared gem above stay readable.
    EXPECT_EQ(held.target, nullptr);
    EXPECT_EQ(held.peer, nullptr);
    EXPECT_TRUE(held.targets.empty());
    EXPECT_TRUE(held.peers.empty());
    EXPECT_TRUE(held.onFire.empty());
    // Inspection of a destroyed component still works.
    EXPECT_EQ(Probe::type().field("gem")->inspect(held), "Ruby");
    // The untouched neighbour keeps its own state.
    EXPECT_FALSE(other->destroyed());
}

TEST(EngineDestroy, ReferenceToADestroyedObjectStaysSafeToUse) {
    Rig rig;
    auto keeper = rig.withProbe("Keeper");
    auto gone = rig.world.create("Gone");
    rig.world.create("GoneChild", gone.get());
    keeper->target = gone;
    std::uint32_t goneId = gone->id();
    // A weak pointer watches the child without keeping it alive, so it can tell whether
    // destruction released it.
    std::weak_ptr<ScreenObject> child = gone->child(0)->shared();
    rig.world.destroy(gone.get());
    // Dropping the local handle leaves the keeper's field as the reference that holds the object.
    gone.reset();
    rig.frame();
    // Destroying a target does not null the fields of others that point to it, so holders must ask
    // destroyed() instead of testing for null.
    ASSERT_NE(keeper->target, nullptr);
    EXPECT_TRUE(keeper->target->destroyed());
    EXPECT_EQ(keeper->target->parent(), nullptr);
    EXPECT_EQ(keeper->target->childCount(), 0u);
    EXPECT_TRUE(child.expired());
    keeper->target->setActive(false);
    // Calls on a destroyed object do nothing: it must not come back to the tree as a child of the
    // keeper.
    keeper->target->setParent(keeper->object());
    EXPECT_EQ(keeper->object()->childCount(), 0u);
    auto stray = rig.withProbe("Stray");
    stray->object()->setParent(keeper->target.get());  // refused: it would leave the tree
    EXPECT_EQ(stray->object()->parent(), nullptr);
    EXPECT_TRUE(stray->isActive());
    // Even the setActive() and setParent() calls made after destruction must not queue changes for
    // an id that has gone.
    for (auto [id, bits] : rig.world.takeDirty()) EXPECT_NE(id, goneId);
}

TEST(EngineDestroy, DestroyingWhileIteratingChildrenVisitsEveryChild) {
    Rig rig;
    auto list = rig.world.create("List");
    for (int i = 0; i < 5; ++i) rig.withProbe("Item" + std::to_string(i), list.get());
    int visited = 0;
    for (auto& c : list->children()) {
        // Marking leaves the child list as it is, so the range loop's iterators stay valid and all
        // five children are visited; the list empties in the frame below.
        rig.world.destroy(c.get());
        ++visited;
    }
    EXPECT_EQ(visited, 5);
    EXPECT_EQ(list->childCount(), 5u);
    rig.frame();
    EXPECT_EQ(list->childCount(), 0u);
    EXPECT_EQ(hooksOf("destroy").size(), 5u);
}

TEST(EngineDestroy, ParentAndDescendantInOneFrameInEitherOrder) {
    // Which of grandparent (0), parent (1) and child (2) are destroyed, in call order.
    for (std::vector<int> order : {std::vector<int>{1, 2}, {2, 1}, {2, 0}, {0, 2}, {2, 1, 0}}) {
        Rig rig;
        auto g = rig.withProbe("G");
        auto p = rig.withProbe("P", g->object());
        auto c = rig.withProbe("C", p->object());
        rig.frame();
        // Drains ids reported so far, so that the later comparison sees only this case's removals.
        rig.world.takeDestroyed();
        std::vector<ScreenObject*> objs{g->object(), p->object(), c->object()};
        // Indexes grow downwards, so the smallest one is the topmost destroyed object. Order {2,
        // 0} gives top 0 and three destroyed components; {1, 2} gives top 1, two destroyed, and G
        // survives.
        int top = *std::min_element(order.begin(), order.end());
        std::uint32_t topId = objs[top]->id();
        for (int i : order) rig.world.destroy(objs[i]);
        rig.frame();
        std::string where = "order " + std::to_string(order[0]) + std::to_string(order[1]);
        // Only the root of a destroyed subtree is reported, whatever the call order, since its
        // descendants go with it.
        EXPECT_EQ(rig.world.takeDestroyed(), std::vector<std::uint32_t>{topId}) << where;
        std::vector<std::shared_ptr<Probe>> probes{g, p, c};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(probes[i]->destroyed(), i >= top) << where;
        // Each hook once per destroyed component.
        EXPECT_EQ(hooksOf("destroy").size(), std::size_t(3 - top)) << where;
        EXPECT_EQ(hooksOf("disable").size(), std::size_t(3 - top)) << where;
    }
}

TEST(EngineDestroy, DestroyedSubtreesLeaveNoCycleBehind) {
    std::weak_ptr<ScreenObject> a, b;
    std::weak_ptr<Probe> pa, pb;
    {
        Rig rig;
        auto first = rig.withProbe("A");
        auto second = rig.withProbe("B", first->object());
        // Each refers to itself and to the other.
        first->target = first->object()->shared();
        first->peer = second;
        first->onFire.push_back({first, Probe::type().operation("Bump")});
        second->targets = {first->object()->shared(), second->object()->shared()};
        second->peers = {first, second};
        a = first->object()->shared();
        b = second->object()->shared();
        pa = first;
        pb = second;
        auto lingering = rig.withProbe("Lingering");
        // The live peer keeps B's component in memory past the frame, which separates the
        // component's lifetime from that of its object.
        lingering->peer = second;  // keeps B's component, not its object
        rig.world.destroy(first->object());
        // Without the local owners, first and second could survive only through references among
        // themselves or through lingering.
        first.reset();
        second.reset();
        rig.frame();
        EXPECT_TRUE(a.expired());
        EXPECT_TRUE(b.expired());
        EXPECT_TRUE(pa.expired());
        EXPECT_FALSE(pb.expired());
        // The surviving component must have let go of its peers; otherwise it would keep A's probe
        // alive, and itself through its own entry.
        EXPECT_TRUE(pb.lock()->peers.empty());
        // Cycles among live objects go with the world.
        auto live = rig.withProbe("Live");
        // This cycle is never destroyed explicitly, so only tearing down the rig at the end of the
        // scope can break it.
        live->target = live->object()->shared();
        a = live->object()->shared();
        pa = live;
    }
    EXPECT_TRUE(a.expired());
    EXPECT_TRUE(pa.expired());
    EXPECT_TRUE(pb.expired());
}

TEST(EngineDestroy, DestroyHookMayDestroyMoreInTheSameFrame) {
    Rig rig;
    auto a = rig.world.create("A");
    auto b = rig.world.create("B");
    auto c = rig.withProbe("C");
    a->add<Chain>()->next = b.get();
    b->add<Chain>()->next = c->object();
    // Only A is requested. Its hook marks B, B's hook marks C, and all three must be gone after a
    // single frame.
    rig.world.destroy(a.get());
    rig.frame();
    EXPECT_TRUE(a->destroyed());
    EXPECT_TRUE(b->destroyed());
    EXPECT_TRUE(c->destroyed());
    EXPECT_TRUE(rig.world.roots().empty());
}

TEST(EngineDestroy, ManySiblingsGoingTogetherLeaveTheOthersInOrder) {
    Rig rig;
    auto list = rig.world.create("List");
    std::vector<std::string> kept;
    std::vector<ScreenObject*> doomed;
    for (int n = 0; n < 40; ++n) {
        auto o = rig.world.create("C" + std::to_string(n), list.get());
        // This picks 1, 4, and so on up to 37: 13 doomed and 27 kept, spread out so that removal
        // has to close many gaps at once.
        if (n % 3 == 1) doomed.push_back(o.get());
        else kept.push_back(o->name());
    }
    // A hook that creates an object below its dying parent: that one goes too.
    auto parentOfSpawner = rig.world.create("Dying", list.get());
    auto spawner = rig.world.create("Spawner", parentOfSpawner.get())->add<Spawner>();
    doomed.push_back(parentOfSpawner.get());
    for (auto* o : doomed) rig.world.destroy(o);
    rig.frame();

    std::vector<std::string> names;
    for (auto& c : list->children()) names.push_back(c->name());
    EXPECT_EQ(names, kept);
    for (std::size_t n = 0; n < list->childCount(); ++n) EXPECT_EQ(list->child(n)->siblingIndex(), int(n));
    // The expected count is 14, the 13 siblings plus Dying. Spawner and the object it created lie
    // below Dying and are not reported separately.
    EXPECT_EQ(rig.world.takeDestroyed().size(), doomed.size());
    // A non-zero id proves the hook ran; without this check the lookup below could pass for an
    // object that was never created.
    ASSERT_NE(spawner->spawned, 0u);
    EXPECT_EQ(rig.world.findById(spawner->spawned), nullptr);
}

TEST(EngineDestroy, AnObjectWaitingToGoIsNotShownAgain) {
    Rig rig;
    auto parent = rig.world.create("Parent");
    auto doomed = rig.withProbe("Doomed", parent.get());
    auto stays = rig.withProbe("Stays", parent.get());
    rig.frame();
    rig.world.destroy(doomed->object());
    parent->setActive(false);
    // Showing the parent again must skip the doomed child, or it would be enabled once more just
    // before it goes.
    parent->setActive(true);
    EXPECT_FALSE(doomed->object()->activeInHierarchy());
    EXPECT_TRUE(stays->object()->activeInHierarchy());
    EXPECT_EQ(hooksOf("enable"), seq("Doomed", "Stays", "Stays"));
    rig.frame();
    // Hiding the parent already disabled Doomed, so its removal adds the destroy hook but no
    // second disable.
    EXPECT_EQ(hooksOf("disable"), seq("Doomed", "Stays"));
    EXPECT_EQ(hooksOf("destroy"), seq("Doomed"));
}
