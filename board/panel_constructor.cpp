/*
 * Builds the board, day and information panels by filling a template panel and cloning it. New,
 * saved and rebuilt materials all pass through build, which differs only in where the counts come
 * from and whether panelList grows. A restore works off a queue in portions, one per update, and
 * FinishRestore drains it at once for callers that need the full list. PlacementBatch gathers the
 * board panels of one run and places them together, and arrangeTracked then puts panels into the
 * order given by savedMaterialList.
 */
#include "board/panel_constructor.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <unordered_set>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

PanelConstructor* PanelConstructor::i = nullptr;

void PanelConstructor::describe(engine::TypeBuilder<PanelConstructor>& t) {
    t.field("gameMaterial", &PanelConstructor::gameMaterial)
        .field("panel", &PanelConstructor::panel)
        .field("panelDay", &PanelConstructor::panelDay)
        .field("panelInfo", &PanelConstructor::panelInfo)
        .op("CreatePanelBySavedMaterial", &PanelConstructor::CreatePanelBySavedMaterial)
        .op("CheckActiveScrollDay", &PanelConstructor::CheckActiveScrollDay)
        .op("CreatePanelBySavedMaterialList", &PanelConstructor::CreatePanelBySavedMaterialList)
        .op("CreatePanelByList", &PanelConstructor::CreatePanelByList)
        .op("CreatePanelByListWithoutObjectToAscend", &PanelConstructor::CreatePanelByListWithoutObjectToAscend)
        .op("ReCreatePanelByList", &PanelConstructor::ReCreatePanelByList);
}

void PanelConstructor::awake() { engine::claimInstance(i, *this); }

void PanelConstructor::onDestroy() { engine::releaseInstance(i, *this); }

namespace {
// New takes its counts from the inventory and joins panelList. Saved keeps its stored counts and
// joins panelList, which a restore has emptied first. Rebuilt keeps its counts and does not join,
// because its entry is already there.
enum class Variation { New, Saved, Rebuilt };

// The weekday list index (Monday 0 .. Sunday 6) of a day entry, or -1.
int weekdayIndex(GameMaterial::DayTime d) {
    int v = static_cast<int>(d);
    // For example, 2 gives 0 for Monday and 5 gives 3 for Thursday; 1 and 9 give -1.
    return v >= 2 && v <= 8 ? v - 2 : -1;
}

// Writes into a template, so it has to run before the clone is made. What is shown comes from g,
// while the panel points to m itself, so later count changes reach the tracked copy.
void fill(Panel& p, const GameMaterial& g, const std::shared_ptr<GameMaterial>& m, bool withSource) {
    p.material = m;
    if (p.cost) p.cost->setText(std::to_string(g.cost));
    if (p.materialImage) p.materialImage->setPicture(g.materialImage);
    if (p.materialName) p.materialName->setText(g.materialName);
    if (p.objectToAscend) p.objectToAscend->setPicture(g.objectToAscend);
    if (withSource && p.source) p.source->setText(g.source);
    p.stars = g.stars;
}

// Board panels built by a restore or a rebuild, each with the header it goes
// below. They are moved into place together at the end: moving each one as it
// is built would shift the rest of the board every time.
struct Placement {
    // Both are plain pointers that own nothing; they are used only until the batch ends, within
    // the same call that collected them.
    engine::ScreenObject* header;
    engine::ScreenObject* panel;
};

// Leaves the board as placing the panels one by one, in build order, directly
// below their headers would: each section newest first.
void placeAll(engine::ScreenObject& board, const std::vector<Placement>& batch) {
    // Panels are grouped by header in build order and later written out backwards. If A and then B
    // were built for header H, the result is H, B, A, just as if B had been put directly below H
    // after A.
    std::unordered_map<engine::ScreenObject*, std::vector<engine::ScreenObject*>> below;
    std::unordered_set<engine::ScreenObject*> placed;
    for (auto& p : batch) {
        below[p.header].push_back(p.panel);
        placed.insert(p.panel);
    }
    std::vector<engine::ScreenObject*> order;
    order.reserve(board.childCount());
    for (auto& c : board.children()) {
        // A new panel is already a child of the board, so it is skipped at its present place and
        // comes out after its header instead; otherwise it would be listed twice.
        if (placed.count(c.get())) continue;
        order.push_back(c.get());
        if (auto it = below.find(c.get()); it != below.end())
            order.insert(order.end(), it->second.rbegin(), it->second.rend());
    }
    if (board.setChildOrder(order)) return;
    // Runs in build order, so a later panel pushes an earlier one down and the section still ends
    // newest first. The header's index is read again each time because every move can shift it.
    for (auto& p : batch)  // something moved in between: one by one
        if (p.panel->parent() == &board) p.panel->setSiblingIndex(p.header->siblingIndex() + 1);
}

// Collects the placements of the builds made while it lives, then places them.
class PlacementBatch {
public:
    // Holds the board by shared pointer so that it still exists when the destructor places the
    // panels, and remembers the batch that was current so that batches can nest.
    PlacementBatch() : board_(GameAsset::i ? GameAsset::i->VerticalLayout : nullptr), outer_(current_) {
        current_ = this;
    }
    ~PlacementBatch() {
        // Gives the role back to the outer batch before placing, so builds that follow are
        // collected there.
        current_ = outer_;
        if (board_ && !batch_.empty()) placeAll(*board_, batch_);
    }
    PlacementBatch(const PlacementBatch&) = delete;
    PlacementBatch& operator=(const PlacementBatch&) = delete;
    // Null outside a restore or rebuild.
    static PlacementBatch* current() { return current_; }
    // Refuses a panel for another board, or a header that is not a direct child of this one; build
    // then places that panel at once.
    bool take(engine::ScreenObject& board, engine::ScreenObject& header, engine::ScreenObject& panel) {
        if (&board != board_.get() || header.parent() != &board) return false;
        batch_.push_back({&header, &panel});
        return true;
    }

private:
    static inline PlacementBatch* current_ = nullptr;
    std::shared_ptr<engine::ScreenObject> board_;
    PlacementBatch* outer_;
    std::vector<Placement> batch_;
};

// Returns the board panel it made (null when it made none).
std::shared_ptr<Panel> build(PanelConstructor& pc, const std::shared_ptr<GameMaterial>& M, Variation variation) {
    GameAsset* ga = GameAsset::i;
    // Needs both gameMaterial and M: gameMaterial supplies what is shown, M is the object the
    // panels will point to. They may be the same, as in a restore, or source and copy, as in
    // createByList.
    if (!ga || !pc.gameMaterial || !M || !pc.panel) return nullptr;
    engine::World& world = pc.world();
    const GameMaterial& G = *pc.gameMaterial;
    engine::ScreenObject* board = ga->VerticalLayout.get();

    // The template is filled first because the clone below takes over its texts, pictures and
    // material.
    fill(*pc.panel, G, M, true);

    if (!G.dayTimeList.empty() && pc.panelDay) {
        fill(*pc.panelDay, G, M, false);
        // The colour is set once on the template and carried into each clone, while stars are made
        // in each clone. Both use the star count that fill has just set.
        pc.panelDay->GenerateColor();
        for (auto day : G.dayTimeList) {
            int d = weekdayIndex(day);
            // An entry that names no weekday has no list: no day panel is made for it.
            if (d < 0) continue;
            auto clone = world.clone(*pc.panelDay->object());
            if (auto p = clone->get<Panel>()) p->GenerateStars();
            // A new day panel goes to the board first and then moves to its weekday's list; if
            // that list is missing, it stays on the board.
            if (variation == Variation::New && board) clone->setParent(board);
            if (auto& wrapper = ga->dayLayoutScroll(d)) wrapper->setActive(true);
            if (auto& list = ga->dayLayout(d)) clone->setParent(list.get());
        }
    }

    auto P = world.clone(*pc.panel->object());
    auto panel = P->get<Panel>();
    // Appending here for a rebuild would double the entry that the rebuild was started from.
    if (variation != Variation::Rebuilt) ga->panelList.push_back(panel);
    panel->GenerateStars();
    // Only a new panel reads the inventory; doing so for a saved or rebuilt one would overwrite
    // the counts it keeps.
    if (variation == Variation::New) panel->GenerateQuantityForced();
    else panel->GenerateQuantity();
    panel->UpdatePricing();
    // The snapshot has to come after the counts are set, since GenerateQuantityForced changes the
    // material. Taken earlier, it could differ at once and make showsAsBuilt false for a fresh
    // panel.
    panel->builtAs = std::make_shared<const GameMaterial>(*M);
    if (board) {
        P->setParent(board);
        // A material with none of these four marks is only logged; its panel is still built and,
        // if headerFor finds a header, placed.
        if (!panel->material->bossMaterial && !panel->material->templeMaterial && !panel->material->localSpecialty &&
            !panel->material->monsterDropMaterial)
            world.log("Material is not assigned to a drop" + pc.gameMaterial->objectName);
        if (engine::ScreenObject* header = ga->headerFor(*panel->material)) {
            // Inside a batch the move is postponed; for a single build, or when the batch refuses,
            // the panel goes directly below its header now.
            auto* batch = PlacementBatch::current();
            if (!batch || !batch->take(*board, *header, *P)) P->setSiblingIndex(header->siblingIndex() + 1);
        }
    }
    pc.CheckActiveScrollDay();
    return panel;
}
}  // namespace

void PanelConstructor::CreatePanel(const std::shared_ptr<GameMaterial>& newMaterial) {
    build(*this, newMaterial, Variation::New);
}

void PanelConstructor::CreatePanelBySavedMaterial() { build(*this, gameMaterial, Variation::Saved); }

void PanelConstructor::ReCreatePanel(const std::shared_ptr<GameMaterial>& newMaterial) {
    build(*this, newMaterial, Variation::Rebuilt);
}

// Shows a weekday only while its list has a child that will outlast this frame. Children waiting
// for destruction are still in the list and would otherwise keep an emptied day visible.
void PanelConstructor::CheckActiveScrollDay() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    for (int d = 0; d < 7; ++d) {
        auto& list = ga->dayLayout(d);
        auto& wrapper = ga->dayLayoutScroll(d);
        if (!list || !wrapper) continue;
        auto& c = list->children();
        wrapper->setActive(std::any_of(c.begin(), c.end(), [](auto& o) { return !o->pendingDestroy(); }));
    }
}

namespace {
// The tracked copies in the order the board shows them: by section, each
// newest first.
std::vector<std::shared_ptr<GameMaterial>> boardOrder(const GameAsset& ga) {
    const auto& saved = ga.savedMaterialList;
    std::vector<std::size_t> order(saved.size());
    std::vector<std::size_t> section(saved.size());
    for (std::size_t k = 0; k < saved.size(); ++k) {
        order[k] = k;
        auto* header = saved[k] ? ga.headerFor(*saved[k]) : nullptr;
        // The header's place on the board serves as the section's rank. A null copy or one without
        // a header gets SIZE_MAX and so sorts last.
        section[k] = header ? header->siblingIndex() : SIZE_MAX;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Within a section the higher saved index, the newer copy, comes first. With saved copies
        // A, B, C where A and C share the first section, the order is C, A, B.
        return section[a] != section[b] ? section[a] < section[b] : a > b;
    });
    std::vector<std::shared_ptr<GameMaterial>> out;
    out.reserve(order.size());
    for (auto k : order) out.push_back(saved[k]);
    return out;
}

// Puts the tracked panels where building them all in saved order would
// have: panelList in saved order, each section newest first right below its
// header, each weekday list oldest first (other entries after them).
void arrangeTracked(GameAsset& ga) {
    // Maps each copy's address to its position in savedMaterialList, which is the single source
    // for all three orders below.
    std::unordered_map<const GameMaterial*, std::size_t> index;
    for (std::size_t k = 0; k < ga.savedMaterialList.size(); ++k) index[ga.savedMaterialList[k].get()] = k;
    auto at = [&](const std::shared_ptr<Panel>& p) {
        auto it = p ? index.find(p->material.get()) : index.end();
        // Untracked panels get SIZE_MAX, which moves them to the end of panelList; the stable sort
        // keeps their order among themselves.
        return it == index.end() ? SIZE_MAX : it->second;
    };
    std::stable_sort(ga.panelList.begin(), ga.panelList.end(), [&](auto& a, auto& b) { return at(a) < at(b); });

    if (auto* board = ga.VerticalLayout.get()) {
        std::unordered_map<engine::ScreenObject*, std::vector<std::pair<std::size_t, engine::ScreenObject*>>> below;
        std::unordered_set<engine::ScreenObject*> placed;
        for (auto& c : board->children()) {
            // A condemned panel may share its material with its replacement, so it is left out
            // here and keeps a place among the other children.
            auto p = c->pendingDestroy() ? nullptr : c->get<Panel>();
            std::size_t k = at(p);
            if (k == SIZE_MAX) continue;
            below[ga.headerFor(*p->material)].push_back({k, c.get()});
            placed.insert(c.get());
        }
        std::vector<engine::ScreenObject*> order;
        order.reserve(board->childCount());
        for (auto& c : board->children()) {
            if (placed.count(c.get())) continue;
            order.push_back(c.get());
            if (auto it = below.find(c.get()); it != below.end()) {
                // Sorting through reverse iterators leaves the pairs in descending order:
                // positions 2, 7, 4 become 7, 4, 2, newest first.
                std::sort(it->second.rbegin(), it->second.rend());
                for (auto& [k, o] : it->second) order.push_back(o);
            }
        }
        board->setChildOrder(order);
    }
    for (int d = 0; d < 7; ++d) {
        auto& list = ga.dayLayout(d);
        if (!list) continue;
        std::vector<std::pair<std::size_t, engine::ScreenObject*>> restored;
        std::vector<engine::ScreenObject*> others;
        for (auto& c : list->children()) {
            // Condemned panels count as others, so they end up behind the tracked ones until they
            // are gone.
            std::size_t k = c->pendingDestroy() ? SIZE_MAX : at(c->get<Panel>());
            if (k == SIZE_MAX) others.push_back(c.get());
            else restored.push_back({k, c.get()});
        }
        std::stable_sort(restored.begin(), restored.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<engine::ScreenObject*> order;
        order.reserve(list->childCount());
        for (auto& [k, o] : restored) order.push_back(o);
        order.insert(order.end(), others.begin(), others.end());
        list->setChildOrder(order);
    }
}
}  // namespace

// Gives a copy that is tracked again its panels back. The copy should already be in
// savedMaterialList at its final position, because arrangeTracked looks the place up there; a copy
// not found there has its entry sorted to the end of panelList.
void PanelConstructor::putBack(const std::shared_ptr<GameMaterial>& copy) {
    GameAsset* ga = GameAsset::i;
    if (!ga || !copy) return;
    // Drained first so that the queue cannot build more panels after this one has been sorted in.
    FinishRestore();
    {
        // The inner block ends the batch, and so places the panel below its header, before
        // arrangeTracked reads the board.
        PlacementBatch placing;
        gameMaterial = copy;
        CreatePanelBySavedMaterial();
    }
    arrangeTracked(*ga);
    CheckActiveScrollDay();
}

void PanelConstructor::beginRestore() {
    GameAsset* ga = GameAsset::i;
    restoreQueue_.clear();
    if (!ga) return;
    // Each restored build appends its panel again, so old entries would be doubled.
    ga->panelList.clear();
    restoreQueue_ = boardOrder(*ga);
    // Reversed so that pop_back, which shifts no elements, hands out the copies from the top of
    // the board downwards; the first portion then fills what is shown first.
    std::reverse(restoreQueue_.begin(), restoreQueue_.end());
}

// Builds up to count queued copies, or all of them with SIZE_MAX. An entry is removed before it is
// built, so one that yields no panel cannot hold up the queue.
void PanelConstructor::restoreSome(std::size_t count) {
    GameAsset* ga = GameAsset::i;
    if (!ga) {
        restoreQueue_.clear();
        return;
    }
    {
        PlacementBatch placing;
        for (; count > 0 && !restoreQueue_.empty(); --count) {
            gameMaterial = restoreQueue_.back();
            restoreQueue_.pop_back();
            auto panel = build(*this, gameMaterial, Variation::Saved);
            if (panel) ga->keepStoredText(*gameMaterial, panel->builtAs);
        }
    }
    // Runs after each portion, not just the last, because a portion is built in board order while
    // panelList has to follow saved order.
    arrangeTracked(*ga);
}

void PanelConstructor::update() {
    // Skips one update after RestoreSavedMaterialList, which has just built the first portion, so
    // the next portion does not add to the same work.
    if (std::exchange(restoreBegan_, false)) return;
    if (restoring()) restoreSome(kRestorePerFrame);
}

// Called before code reads or changes panelList, since the list lacks the queued copies until
// then. With an empty queue it costs nothing.
void PanelConstructor::FinishRestore() {
    if (restoring()) restoreSome(SIZE_MAX);
}

// Builds the first kRestoreFirst panels now and leaves the rest to update, so a long list does not
// hold up one frame.
void PanelConstructor::RestoreSavedMaterialList() {
    beginRestore();
    restoreSome(kRestoreFirst);
    restoreBegan_ = true;
    if (GameAsset::i) GameAsset::i->countRestoredBatch();
}

void PanelConstructor::rebuildBoard() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    restoreQueue_.clear();
    auto drop = [&](const GameAsset::ObjRef& list) {
        if (!list) return;
        // Only children with a Panel are dropped, so the section headers stay for the new panels
        // to go below.
        for (auto& c : list->children())
            if (c->get<Panel>() && !c->pendingDestroy()) world().destroy(c.get());
    };
    drop(ga->VerticalLayout);
    for (int d = 0; d < 7; ++d) drop(ga->dayLayout(d));
    beginRestore();
    FinishRestore();
    // With nothing saved no build runs, so the emptied weekdays have to be hidden here.
    CheckActiveScrollDay();
}

// Restores everything within this call, without the portions that RestoreSavedMaterialList leaves
// to update.
void PanelConstructor::CreatePanelBySavedMaterialList() {
    beginRestore();
    FinishRestore();
    if (GameAsset::i) GameAsset::i->countRestoredBatch();
}

namespace {
void createByList(PanelConstructor& pc, bool withoutObjectToAscend) {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    pc.FinishRestore();
    // Loops over a copy, so a change to the selection during the builds cannot disturb the loop.
    auto selection = ga->SelectedObjectList;
    for (auto& entry : selection) {
        if (!entry || !entry->gameMaterial) continue;
        pc.gameMaterial = entry->gameMaterial;
        // Set before the copy is made, so the tracked copy and the panel built from gameMaterial
        // both get this picture.
        if (withoutObjectToAscend) pc.gameMaterial->objectToAscend = ga->editImage;
        // Each selected entry gets its own copy, which keeps its counts apart from any other panel
        // of the same material; the lists tell copies apart by address.
        auto copy = std::make_shared<GameMaterial>(*pc.gameMaterial);
        copy->objectName = pc.gameMaterial->materialName;
        ga->savedMaterialList.push_back(copy);
        pc.CreatePanel(copy);
    }
    // Saved once after the loop, not for each panel.
    ga->saveTrackedList();
    ga->CheckNumberPanelCreated();
}
}  // namespace

void PanelConstructor::CreatePanelByList() { createByList(*this, false); }

void PanelConstructor::CreatePanelByListWithoutObjectToAscend() { createByList(*this, true); }

// With nothing kept, each entry with a material is built again and the list is saved in any case.
void PanelConstructor::ReCreatePanelByList() { rebuildExcept({}); }

// Only builds; the caller has to destroy the old panels first, as RedoPanelList does, or both
// would stay on the board.
void PanelConstructor::rebuildExcept(const std::unordered_set<const GameMaterial*>& kept) {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    ++rebuilds_;
    // Works from a copy of the list, so the same entries serve the loop and the check at the end,
    // even after arrangeTracked has sorted panelList.
    const auto entries = ga->panelList;
    {
        PlacementBatch placing;
        for (auto& entry : entries) {
            if (!entry || !entry->material || kept.count(entry->material.get())) continue;
            gameMaterial = entry->material;
            ReCreatePanel(entry->material);
        }
    }
    // Rebuilt panels land directly below their header, above kept ones that may be newer, so the
    // sections need sorting. With nothing kept, building in list order already gives the right
    // order.
    if (!kept.empty()) arrangeTracked(*ga);
    // Every change to a tracked copy is stored by the frame it happens in; a
    // rebuild that built nothing again has nothing new to store.
    bool rebuiltSome = false;
    for (auto& entry : entries) rebuiltSome |= entry && entry->material && !kept.count(entry->material.get());
    if (rebuiltSome || kept.empty()) ga->saveTrackedList();
}

// Fills the panelInfo template, clones it into the edit menu and returns the clone, or null when
// the menu, the template or the material is missing.
std::shared_ptr<engine::ScreenObject> PanelConstructor::CreateInfoPanel(const std::shared_ptr<GameMaterial>& materialSelected) {
    MenuManager* mm = MenuManager::i;
    GameAsset* ga = GameAsset::i;
    if (!mm || !mm->PanelEditMenu || !panelInfo || !materialSelected) return nullptr;
    engine::ScreenObject& menu = *mm->PanelEditMenu;
    // Clears the panel shown before but leaves the menu's "Back" child in place.
    for (auto& c : menu.children())
        if (c->name() != "Back") world().destroy(c.get());

    Panel& t = *panelInfo;
    const GameMaterial& m = *materialSelected;
    t.material = materialSelected;
    if (t.cost) t.cost->setText(std::to_string(m.cost));
    if (t.cost && t.cost->object() && t.cost->object()->parent())  // no run cost for what no run gives
        t.cost->object()->parent()->setActive(m.cost != 0);
    if (t.materialImage) t.materialImage->setPicture(m.materialImage);
    if (t.materialName) t.materialName->setText(m.materialName);
    if (t.source) {
        auto days = weekdaysText(m);
        t.source->setText(days.empty() ? m.source : m.source + " \u00B7 " + days);
    }
    if (t.objectToAscend && m.objectToAscend) t.objectToAscend->setPicture(m.objectToAscend);
    t.stars = m.stars;
    // These two texts stand in for missing content, so each is shown exactly when there are no
    // monsters, or nothing to craft, and switched off again for the next material.
    if (t.textNoMonster && t.textNoMonster->object()) t.textNoMonster->object()->setActive(m.droppedByMonster.empty());
    if (t.textNoCrafted && t.textNoCrafted->object()) t.textNoCrafted->object()->setActive(m.craftNumber == 0);

    // Cloned only after all fields are set, since later changes to the template would not show in
    // this panel. Stars are then made in the clone from its copied star count.
    auto clone = world().clone(*t.object());
    if (auto p = clone->get<Panel>()) p->GenerateStars();
    clone->setParent(&menu);
    world().log(std::to_string(ga ? ga->panelList.size() : 0));
    return clone;
}
