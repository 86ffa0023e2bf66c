// Component lifecycle: wake, enable, start, per-frame hooks, pause and quit,
// activation through the hierarchy and reparenting.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tests/native/test_components.h"

using namespace enginetest;
using engine::ScreenObject;


namespace {

// Index of an entry in the hook log; -1 when absent.
int at(const std::string& entry) {
    auto& l = hookLog();
    // The scan stops at the first match, so an entry repeated over several frames is located by
    // its earliest run.
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i] == entry) return int(i);
    return -1;
}

// Shows another object from its per-frame hook.
struct Shower : engine::Behaviour<Shower> {
    static constexpr const char* kTypeName = "TestShower";
    static void describe(engine::TypeBuilder<Shower>&) {}
    // Not owned: the test that sets this keeps the shown object alive through its own shared
    // pointer.
    ScreenObject* what = nullptr;
    void update() override {
        // Repeats on each frame, also once the object is already shown, so showing it again must
        // not start its components a second time.
        if (what) what->setActive(true);
    }
};

}  // namespace

TEST(EngineLifecycle, EveryComponentWakesBeforeAnyStartAcrossObjects) {
    Rig rig;
    // Built inactive like the loader does, then activated at once.
    auto root = rig.world.create("Root");
    // Hidden before any component is attached, so building the tree leaves the hook log empty; the
    // activation below is then the only trigger for awake and enable.
    root->setActive(false);
    auto a = rig.withProbe<Ticker>("A", root.get());
    auto b = rig.withProbe("B", root.get());
    // C hangs under B's object, which makes A, B, C the depth-first order of Root's subtree.
    auto c = rig.withProbe<Ticker>("C", b->object());
    auto second = rig.world.create("Second");
    second->setActive(false);
    auto d = rig.withProbe("D", second.get());
    EXPECT_TRUE(hookLog().empty());

    root->setActive(true);
    // Activated after Root, so D's entries follow those of the whole first tree. No frame has run
    // yet: awake and enable come straight from setActive, without waiting for one.
    second->setActive(true);
    // Awake then enable per component, in tree order.
    EXPECT_EQ(hookLog(), seq("A:awake", "A:enable", "B:awake", "B:enable", "C:awake", "C:enable",
                                       "D:awake", "D:enable"));
    hookLog().clear();
    rig.frame();
    // Starts keep the same order across both top-level objects. Together with the next check this
    // also proves that the entries compared below exist, so neither lookup can return -1.
    EXPECT_EQ(hooksOf("start"), seq("A", "B", "C", "D"));
    // A and C are the Tickers; the plain probes B and D leave no update entry.
    EXPECT_EQ(hooksOf("update"), seq("A", "C"));
    // Every start of the frame precedes every per-frame hook.
    EXPECT_LT(at("D:start"), at("A:update"));
}

TEST(EngineLifecycle, StartRunsOnceBeforeTheFirstUpdateEvenWhenEnabledMidFrame) {
    Rig rig;
    auto late = rig.withProbe<Ticker>("Late");
    // Hidden before the first frame, so its start is still outstanding when the Shower brings it
    // back in the middle of that frame.
    late->object()->setActive(false);
    auto shower = rig.world.create("Shower")->add<Shower>();
    shower->what = late->object();
    rig.frame();
    // Shown during the update phase: started in the same frame, updated from the next.
    EXPECT_TRUE(late->started());
    // The update pass that is already running must not pick up a component shown during it,
    // although its start has been run by the end of the frame.
    EXPECT_EQ(late->updates, 0);
    rig.frame();
    rig.frame();
    // One update from each of the two later frames. The Shower called setActive(true) in both of
    // them as well, and the next check shows that no further start came of it.
    EXPECT_EQ(late->updates, 2);
    EXPECT_EQ(hooksOf("start").size(), 1u);
    EXPECT_LT(at("Late:start"), at("Late:update"));
}

TEST(EngineLifecycle, OnEnableOnEveryActivationAndNoUpdateWhileHidden) {
    Rig rig;
    auto parent = rig.world.create("Parent");
    auto t = rig.withProbe<Ticker>("T", parent.get());
    rig.frame();
    EXPECT_EQ(t->updates, 1);

    parent->setActive(false);  // hidden through its parent
    // The object's own flag stays set while its parent is hidden; the two queries have to disagree
    // here. Hiding a parent must not overwrite the flags of its children, or showing it again
    // could not restore them.
    EXPECT_FALSE(t->object()->activeInHierarchy());
    EXPECT_TRUE(t->object()->activeSelf());
    rig.frame();
    rig.frame();
    EXPECT_EQ(t->updates, 1);

    parent->setActive(true);
    // Hidden and shown again with no frame in between: the hooks still hear both changes, but the
    // following frame gives just one update, taking the count from 1 to 2.
    t->object()->setActive(false);
    t->object()->setActive(true);
    rig.frame();
    EXPECT_EQ(t->updates, 2);
    // Three enables: the first activation, the parent shown again, and the object's own flag set
    // again. The two disables below are the parent hidden and the own flag cleared. Awake and
    // start stay at one through all of it.
    EXPECT_EQ(hooksOf("enable"), seq("T", "T", "T"));
    EXPECT_EQ(hooksOf("disable"), seq("T", "T"));
    EXPECT_EQ(hooksOf("awake"), seq("T"));
    EXPECT_EQ(hooksOf("start"), seq("T"));
}

TEST(EngineLifecycle, HiddenChildStaysAsleepUntilShown) {
    Rig rig;
    auto parent = rig.world.create("Parent");
    auto child = rig.world.create("Child", parent.get());
    // The flag is cleared before the component is attached, so that attaching it does not wake it.
    child->setActive(false);
    auto p = std::make_shared<Probe>();
    p->label = "P";
    child->addComponent(p);
    // Toggling the parent walks over a child whose own flag is off. Nothing may wake there, and
    // the frame that follows must not start it either.
    parent->setActive(false);
    parent->setActive(true);  // child still hidden by its own flag
    rig.frame();
    EXPECT_TRUE(hookLog().empty());
    child->setActive(true);
    rig.frame();
    // The first time it is shown, the component goes through the whole sequence: awake and enable,
    // then its start, which has to come last.
    EXPECT_EQ(hookLog(), seq("P:awake", "P:enable", "P:start"));
}

TEST(EngineLifecycle, PauseAndQuitReachEveryActiveComponentOnly) {
    Rig rig;
    auto a = rig.withProbe("A");
    auto b = rig.withProbe("B", a->object());
    auto hidden = rig.withProbe("Hidden", a->object());
    // Hidden sits beside B under a shown parent, while Asleep is a hidden top-level object. This
    // covers skipping both inside a tree that is visited and at its root.
    hidden->object()->setActive(false);
    auto asleep = rig.withProbe("Asleep");
    asleep->object()->setActive(false);
    // Gets the pending starts out of the way, so that after the clear the log holds nothing but
    // pause, resume and quit entries.
    rig.frame();
    hookLog().clear();

    rig.world.pause(true);
    rig.world.pause(false);
    rig.world.quit();
    rig.world.quit();  // once only
    // Each call goes through the whole tree, parent before child, before the next one begins.
    // pause(false) is logged as resume, and the second quit adds nothing.
    EXPECT_EQ(hookLog(), seq("A:pause", "B:pause", "A:resume", "B:resume", "A:quit", "B:quit"));
    EXPECT_TRUE(rig.world.quitRequested());
}

TEST(EngineLifecycle, SecondSingleInstanceDestroysItsOwnObjectWithoutStarting) {
    Rig rig;
    auto first = rig.world.create("First")->add<Solo>();
    first->label = "first";
    auto dupObj = rig.world.create("Duplicate");
    // Built by hand so that the label is set before the component is attached: it wakes while
    // being attached, and log entries are recorded under its label.
    auto dup = std::make_shared<Solo>();
    dup->label = "dup";
    dupObj->addComponent(dup);
    EXPECT_EQ(Solo::instance, first.get());
    // Already marked when addComponent returns, but the object exists until the frame below
    // completes the destruction. That is why destroyed() is checked only after it.
    EXPECT_TRUE(dupObj->pendingDestroy());
    rig.frame();
    EXPECT_TRUE(dupObj->destroyed());
    EXPECT_EQ(rig.world.find("Duplicate"), nullptr);
    EXPECT_EQ(Solo::instance, first.get());
    EXPECT_EQ(hooksOf("start"), seq("first"));
    // The duplicate did wake, so it gets its destroy hook although it never started. A component
    // that never woke gets none, as the next test shows.
    EXPECT_EQ(hooksOf("destroy"), seq("dup"));
    // The registered instance clears itself when it goes.
    rig.world.destroy(first->object());
    rig.frame();
    // The pointer is static and outlives this rig. Left set, it would point to a destroyed
    // component and make the next Solo created look like a duplicate.
    EXPECT_EQ(Solo::instance, nullptr);
}

TEST(EngineLifecycle, ComponentsThatNeverWokeGetNoDestroyHook) {
    Rig rig;
    auto hidden = rig.world.create("Hidden");
    hidden->setActive(false);
    auto p = std::make_shared<Probe>();
    p->label = "P";
    hidden->addComponent(p);
    rig.world.destroy(hidden.get());
    rig.frame();
    // The component still counts as destroyed; only the hook is left out, because there was no
    // awake for it to balance.
    EXPECT_TRUE(p->destroyed());
    EXPECT_TRUE(hookLog().empty());
}

TEST(EngineHierarchy, ActiveInHierarchyFollowsTheChainOfFlags) {
    Rig rig;
    auto a = rig.world.create("A");
    auto b = rig.world.create("B", a.get());
    auto c = rig.world.create("C", b.get());
    struct Case {
        bool a, b, c;
    };
    // The cases run on the same three objects, so each starts from the flags the previous one left
    // and also tests the change between them. With flags 1, 0, 1, B and C are both inactive while
    // C's own flag still reads true.
    for (Case k : {Case{true, true, true}, Case{false, true, true}, Case{true, false, true}, Case{true, true, false},
                   Case{false, false, false}, Case{true, false, false}}) {
        a->setActive(k.a);
        b->setActive(k.b);
        c->setActive(k.c);
        EXPECT_EQ(a->activeInHierarchy(), k.a);
        EXPECT_EQ(b->activeInHierarchy(), k.a && k.b);
        EXPECT_EQ(c->activeInHierarchy(), k.a && k.b && k.c) << k.a << k.b << k.c;
        EXPECT_EQ(c->activeSelf(), k.c);
    }
}

TEST(EngineHierarchy, ReparentingMovesActivationAndOrder) {
    Rig rig;
    auto shown = rig.world.create("Shown");
    auto hidden = rig.world.create("Hidden");
    hidden->setActive(false);
    auto t = rig.withProbe<Ticker>("T", shown.get());
    auto x = rig.world.create("X", shown.get());
    rig.frame();
    EXPECT_EQ(t->object()->siblingIndex(), 0);

    // Moving under a hidden parent acts like hiding: T becomes inactive at once and misses the
    // next frame's update, with its own flag untouched.
    t->object()->setParent(hidden.get());
    EXPECT_EQ(t->object()->parent(), hidden.get());
    EXPECT_FALSE(t->object()->activeInHierarchy());
    EXPECT_EQ(shown->childCount(), 1u);
    // X was at 1 behind T; taking T out has to close the gap.
    EXPECT_EQ(x->siblingIndex(), 0);
    rig.frame();
    EXPECT_EQ(t->updates, 1);

    // The index puts T in front of X again, which pushes X back to 1. The new parent is shown, so
    // the move alone enables T, giving the second enable counted below.
    t->object()->setParent(shown.get(), 0);
    EXPECT_EQ(shown->child(0), t->object());
    EXPECT_EQ(x->siblingIndex(), 1);
    EXPECT_TRUE(t->object()->activeInHierarchy());
    rig.frame();
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(hooksOf("enable"), seq("T", "T"));

    // Cycles are refused; top level works as a parent too.
    shown->setParent(t->object());
    // Shown is T's parent, so placing it under T would close a loop. The refused call leaves it at
    // the top level, where it was.
    EXPECT_EQ(shown->parent(), nullptr);
    t->object()->setParent(nullptr);
    EXPECT_EQ(t->object()->parent(), nullptr);
    // An object moved to the top level goes behind the existing roots, here after Shown and
    // Hidden.
    EXPECT_EQ(rig.world.roots().back().get(), t->object());
}

// Showing or hiding a subtree visits only the objects with hooks below it:
// a hook deep under quiet objects still hears every change, through moves,
// clones and destruction, and the quiet objects' activity is right when asked.
TEST(EngineHierarchy, HooksDeepUnderQuietObjectsHearEveryChangeAndQuietOnesKnowTheirActivity) {
    Rig rig;
    auto root = rig.world.create("Root");
    auto hidden = rig.world.create("Hidden");
    hidden->setActive(false);
    auto inner = rig.world.create("Inner", hidden.get());
    auto quiet = rig.world.create("Quiet", root.get());
    auto deeper = rig.world.create("Deeper", quiet.get());
    auto leaf = rig.world.create("Leaf", deeper.get());  // no component at all
    auto t = rig.withProbe<Ticker>("T", deeper.get());
    // These come after Deeper among Quiet's children: Deeper is at 0 and Q0 at 1, so the child(7)
    // checked below is Q6, an object with no component.
    for (int k = 0; k < 50; ++k) rig.world.create("Q" + std::to_string(k), quiet.get());
    rig.frame();
    hookLog().clear();

    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;  // T and Leaf after it
        std::vector<std::string> hooks;  // T's enable and disable, in order
    };
    // The steps build on one another and must stay in this order. For example, showing Hidden
    // reaches T only because the step before moved Quiet under Inner. The move back goes from one
    // shown parent to another, so T must hear nothing.
    const Step steps[] = {
        {"the root hidden", [&] { root->setActive(false); }, false, {"T:disable"}},
        {"the root shown", [&] { root->setActive(true); }, true, {"T:enable"}},
        {"a quiet ancestor moved under a hidden object", [&] { quiet->setParent(inner.get()); }, false, {"T:disable"}},
        {"the hidden object shown", [&] { hidden->setActive(true); }, true, {"T:enable"}},
        {"moved back under the root", [&] { quiet->setParent(root.get()); }, true, {}},
        {"an ancestor of the quiet one hidden again", [&] { root->setActive(false); }, false, {"T:disable"}},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.what);
        hookLog().clear();
        step.act();
        std::vector<std::string> heard;
        for (auto& e : hookLog())
            if (e == "T:enable" || e == "T:disable") heard.push_back(e);
        EXPECT_EQ(heard, step.hooks);
        // Asked before the next frame runs: activity has to be right as soon as the change is
        // made, for the hooked object and for those without hooks.
        EXPECT_EQ(t->object()->activeInHierarchy(), step.shown);
        EXPECT_EQ(leaf->activeInHierarchy(), step.shown);
        EXPECT_EQ(quiet->child(7)->activeInHierarchy(), step.shown);
        rig.frame();
    }

    // A clone of the quiet subtree under the shown root: its copy of T wakes and is enabled.
    root->setActive(true);
    rig.frame();
    hookLog().clear();
    // The copied probe keeps the label T, so the log cannot tell the two apart by name. From here
    // on the number of T entries shows how many of them heard a change.
    auto copy = rig.world.clone(*quiet, root.get());
    EXPECT_EQ(hooksOf("enable"), seq("T"));
    ASSERT_TRUE(copy->findChild("Deeper"));
    EXPECT_TRUE(copy->findChild("Deeper")->findChild("Leaf")->activeInHierarchy());
    // Destroyed: hidden at once for its hooks, and the root's walks no longer reach it.
    hookLog().clear();
    // Only marked for now; the object is removed by the frame below. Hiding and showing the root
    // in between checks that the marked subtree is left out in that interval.
    rig.world.destroy(quiet.get());
    root->setActive(false);
    root->setActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy()) << "waiting for destruction: not brought back";
    rig.frame();
    EXPECT_EQ(hooksOf("enable"), seq("T")) << "only the copy's T comes back";
    hookLog().clear();
    root->setActive(false);
    // With the original gone, a single disable remains, from the copy. A second T here would mean
    // the walk still reached the destroyed subtree.
    EXPECT_EQ(hooksOf("disable"), seq("T"));
}

TEST(EngineHierarchy, SiblingIndexMovesAndClamps) {
    Rig rig;
    auto p = rig.world.create("P");
    for (const char* n : {"a", "b", "c", "d"}) rig.world.create(n, p.get());
    auto names = [&] {
        std::string s;
        for (auto& c : p->children()) s += c->name();
        return s;
    };
    struct Case {
        const char* move;
        int to;
        const char* expect;
    };
    // Each case continues from the order the last one left. The target index counts after the
    // child is taken out: moving a to 2 in abcd leaves bcd, then gives bcad. 99 is clamped to the
    // end and -5 to the front.
    for (Case k : {Case{"a", 2, "bcad"}, Case{"d", 0, "dbca"}, Case{"b", 99, "dcab"}, Case{"b", -5, "bdca"}}) {
        p->findChild(k.move)->setSiblingIndex(k.to);
        EXPECT_EQ(names(), k.expect) << k.move << " to " << k.to;
    }
    EXPECT_EQ(p->findChild("c")->siblingIndex(), 2);
}

TEST(EngineHierarchy, SiblingPositionsStayRightThroughMovesInsertsAndRemovals) {
    Rig rig;
    auto p = rig.world.create("P");
    auto elsewhere = rig.world.create("Elsewhere");
    std::vector<ScreenObject*> model;  // p's children as they must be
    // A fixed seed repeats the same sequence of moves in each run, so the step number in a failure
    // message is enough to reproduce it.
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
    int made = 0;
    for (int step = 0; step < 600; ++step) {
        // With no children left the step has to create one, since pick would otherwise take a
        // remainder by zero.
        switch (model.empty() ? 0 : rng() % 5) {
            case 0: model.push_back(rig.world.create("N" + std::to_string(made++), p.get()).get()); break;
            case 1: {  // move within
                std::size_t from = pick(model.size()), to = pick(model.size());
                ScreenObject* o = model[from];
                o->setSiblingIndex(int(to));
                // The model removes first and inserts second, so the target is an index into the
                // shortened list, the same meaning setSiblingIndex has. Moving position 0 to 2 in
                // abcd gives bcad.
                model.erase(model.begin() + std::ptrdiff_t(from));
                model.insert(model.begin() + std::ptrdiff_t(to), o);
                break;
            }
            case 2: {  // in from elsewhere at a position
                auto o = rig.world.create("E" + std::to_string(made++), elsewhere.get());
                // One more choice than there are children: an index equal to their number means
                // appending at the end.
                std::size_t at = pick(model.size() + 1);
                o->setParent(p.get(), int(at));
                model.insert(model.begin() + std::ptrdiff_t(at), o.get());
                break;
            }
            case 3: {  // out to elsewhere
                std::size_t at = pick(model.size());
                model[at]->setParent(elsewhere.get());
                model.erase(model.begin() + std::ptrdiff_t(at));
                break;
            }
            case 4: {  // a few go at the end of the frame
                // Up to three children go in the same frame, so several gaps are closed together.
                // The model drops them at once, which is why the frame has to run before the
                // checks compare it with the real list.
                for (int k = 0; k < 3 && !model.empty(); ++k) {
                    std::size_t at = pick(model.size());
                    rig.world.destroy(model[at]);
                    model.erase(model.begin() + std::ptrdiff_t(at));
                }
                rig.frame();
                break;
            }
        }
        // One lookup from a possibly stale position each step, all of them now and then.
        if (!model.empty()) {
            std::size_t at = pick(model.size());
            ASSERT_EQ(model[at]->siblingIndex(), int(at)) << "step " << step;
        }
        // The full comparison runs only every 50 steps, because asking each child for its position
        // on every step would leave no stale positions for the single lookup above to meet.
        if (step % 50 == 0) {
            ASSERT_EQ(p->childCount(), model.size());
            for (std::size_t n = 0; n < model.size(); ++n) {
                ASSERT_EQ(p->child(n), model[n]) << "step " << step;
                ASSERT_EQ(model[n]->siblingIndex(), int(n)) << "step " << step;
            }
        }
    }
}

TEST(EngineHierarchy, ChildOrderTakesEveryChildOnceOrNothingChanges) {
    Rig rig;
    auto p = rig.world.create("P");
    std::vector<ScreenObject*> c;
    for (const char* n : {"a", "b", "c", "d"}) c.push_back(rig.world.create(n, p.get()).get());
    auto stranger = rig.world.create("x");
    auto names = [&] {
        std::string s;
        for (auto& o : p->children()) s += o->name();
        return s;
    };
    struct Case {
        std::vector<ScreenObject*> order;
        bool accepted;
        const char* expect;
    };
    // The three refused orders are one child short, one child given twice, and a foreign object in
    // place of d. The last two have the right length, so comparing counts alone would not catch
    // them. Each must leave dbac from the first case as it was.
    for (const Case& k : {Case{{c[3], c[1], c[0], c[2]}, true, "dbac"}, Case{{c[0], c[1], c[2]}, false, "dbac"},
                          Case{{c[0], c[0], c[1], c[2]}, false, "dbac"},
                          Case{{c[0], c[1], c[2], stranger.get()}, false, "dbac"},
                          Case{{c[0], c[1], c[2], c[3]}, true, "abcd"}}) {
        EXPECT_EQ(p->setChildOrder(k.order), k.accepted) << k.expect;
        EXPECT_EQ(names(), k.expect);
    }
    // The last accepted order is the one of creation, so each child's reported position must equal
    // its index in c.
    for (std::size_t n = 0; n < c.size(); ++n) EXPECT_EQ(c[n]->siblingIndex(), int(n));
}

TEST(EngineHierarchy, ComponentLookupsSearchInTheDocumentedOrder) {
    Rig rig;
    auto root = rig.world.create("Root");
    auto left = rig.world.create("Left", root.get());
    auto deep = rig.withProbe("Deep", left.get());
    auto right = rig.withProbe("Right", root.get());
    right->object()->setActive(false);  // hidden ones count
    // Depth-first: Left's subtree comes before Right.
    EXPECT_EQ(root->getInChildren<Probe>(), deep);
    // With Deep at the top level, Right is the only probe left below Root, and it is found
    // although its object is hidden.
    deep->object()->setParent(nullptr);
    EXPECT_EQ(root->getInChildren<Probe>(), right);
    auto own = root->add<Probe>();
    // The search begins with the object itself, so Root's own probe comes before those of its
    // children.
    EXPECT_EQ(root->getInChildren<Probe>(), own);

    auto leaf = rig.world.create("Leaf", left.get());
    // Neither Leaf nor Left has a probe, so the search climbs to Root. get looks at the object
    // alone and returns null in the same situation.
    EXPECT_EQ(leaf->getInParent<Probe>(), own);
    EXPECT_EQ(leaf->get<Probe>(), nullptr);
    EXPECT_EQ(left->getInChildren<engine::Text>(), nullptr);
    // A derived component answers for its base type.
    auto t = leaf->add<Ticker>();
    EXPECT_EQ(leaf->getInParent<Probe>(), t);
}

TEST(EngineHierarchy, FindWalksPathsFromTheFirstNameInTreeOrder) {
    Rig rig;
    auto a = rig.world.create("A");
    // This Item lies one level deeper than the one created next, but Holder precedes that one
    // among A's children, so a depth-first search meets it first.
    auto inner = rig.world.create("Item", rig.world.create("Holder", a.get()).get());
    rig.world.create("Label", inner.get());
    auto later = rig.world.create("Item", a.get());
    auto top = rig.world.create("Item");
    (void)later;
    (void)top;
    EXPECT_EQ(rig.world.find("Item"), inner.get());  // first in depth-first order
    EXPECT_EQ(rig.world.find("A/Holder/Item/Label"), inner->child(0));
    // Each part after the first names a direct child. A has its own Item, so the one inside Holder
    // does not match this path.
    EXPECT_EQ(rig.world.find("A/Item"), later.get());
    EXPECT_EQ(rig.world.find("A/Missing"), nullptr);
    EXPECT_EQ(rig.world.find("Nowhere"), nullptr);
}
