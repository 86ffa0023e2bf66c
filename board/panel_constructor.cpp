#include "board/panel_constructor.h"

#include <unordered_map>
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
enum class Variation { New, Saved, Rebuilt };

// The weekday list index (Monday 0 .. Sunday 6) of a day entry, or -1.
int weekdayIndex(GameMaterial::DayTime d) {
    int v = static_cast<int>(d);
    return v >= 2 && v <= 8 ? v - 2 : -1;
}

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
    engine::ScreenObject* header;
    engine::ScreenObject* panel;
};

// Leaves the board as placing the panels one by one, in build order, directly
// below their headers would: each section newest first.
void placeAll(engine::ScreenObject& board, const std::vector<Placement>& batch) {
    std::unordered_map<engine::ScreenObject*, std::vector<engine::ScreenObject*>> below;
    std::unordered_set<engine::ScreenObject*> placed;
    for (auto& p : batch) {
        below[p.header].push_back(p.panel);
        placed.insert(p.panel);
    }
    std::vector<engine::ScreenObject*> order;
    order.reserve(board.childCount());
    for (auto& c : board.children()) {
        if (placed.count(c.get())) continue;
        order.push_back(c.get());
        if (auto it = below.find(c.get()); it != below.end())
            order.insert(order.end(), it->second.rbegin(), it->second.rend());
    }
    if (board.setChildOrder(order)) return;
    for (auto& p : batch)  // something moved in between: one by one
        if (p.panel->parent() == &board) p.panel->setSiblingIndex(p.header->siblingIndex() + 1);
}

// Collects the placements of the builds made while it lives, then places them.
class PlacementBatch {
public:
    PlacementBatch() : board_(GameAsset::i ? GameAsset::i->VerticalLayout : nullptr), outer_(current_) {
        current_ = this;
    }
    ~PlacementBatch() {
        current_ = outer_;
        if (board_ && !batch_.empty()) placeAll(*board_, batch_);
    }
    PlacementBatch(const PlacementBatch&) = delete;
    PlacementBatch& operator=(const PlacementBatch&) = delete;
    // Null outside a restore or rebuild.
    static PlacementBatch* current() { return current_; }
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

void build(PanelConstructor& pc, const std::shared_ptr<GameMaterial>& M, Variation variation) {
    GameAsset* ga = GameAsset::i;
    if (!ga || !pc.gameMaterial || !M || !pc.panel) return;
    engine::World& world = pc.world();
    const GameMaterial& G = *pc.gameMaterial;
    engine::ScreenObject* board = ga->VerticalLayout.get();

    fill(*pc.panel, G, M, true);

    if (!G.dayTimeList.empty() && pc.panelDay) {
        fill(*pc.panelDay, G, M, false);
        pc.panelDay->GenerateColor();
        for (auto day : G.dayTimeList) {
            int d = weekdayIndex(day);
            // An entry that names no weekday has no list: no day panel is made for it.
            if (d < 0) continue;
            auto clone = world.clone(*pc.panelDay->object());
            if (auto p = clone->get<Panel>()) p->GenerateStars();
            if (variation == Variation::New && board) clone->setParent(board);
            if (auto& wrapper = ga->dayLayoutScroll(d)) wrapper->setActive(true);
            if (auto& list = ga->dayLayout(d)) clone->setParent(list.get());
        }
    }

    auto P = world.clone(*pc.panel->object());
    auto panel = P->get<Panel>();
    if (variation != Variation::Rebuilt) ga->panelList.push_back(panel);
    panel->GenerateStars();
    if (variation == Variation::New) panel->GenerateQuantityForced();
    else panel->GenerateQuantity();
    panel->UpdatePricing();
    if (board) {
        P->setParent(board);
        if (!panel->material->bossMaterial && !panel->material->templeMaterial && !panel->material->localSpecialty &&
            !panel->material->monsterDropMaterial)
            world.log("Material is not assigned to a drop" + pc.gameMaterial->objectName);
        if (engine::ScreenObject* header = ga->headerFor(*panel->material)) {
            auto* batch = PlacementBatch::current();
            if (!batch || !batch->take(*board, *header, *P)) P->setSiblingIndex(header->siblingIndex() + 1);
        }
    }
    pc.CheckActiveScrollDay();
}
}  // namespace

void PanelConstructor::CreatePanel(const std::shared_ptr<GameMaterial>& newMaterial) {
    build(*this, newMaterial, Variation::New);
}

void PanelConstructor::CreatePanelBySavedMaterial() { build(*this, gameMaterial, Variation::Saved); }

void PanelConstructor::ReCreatePanel(const std::shared_ptr<GameMaterial>& newMaterial) {
    build(*this, newMaterial, Variation::Rebuilt);
}

void PanelConstructor::CheckActiveScrollDay() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    for (int d = 0; d < 7; ++d) {
        auto& list = ga->dayLayout(d);
        auto& wrapper = ga->dayLayoutScroll(d);
        if (!list || !wrapper) continue;
        bool shown = false;
        for (auto& c : list->children()) shown = shown || !c->pendingDestroy();
        wrapper->setActive(shown);
    }
}

void PanelConstructor::CreatePanelBySavedMaterialList() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    ga->panelList.clear();
    auto saved = ga->savedMaterialList;
    {
        PlacementBatch placing;
        for (auto& r : saved) {
            gameMaterial = r;
            CreatePanelBySavedMaterial();
        }
    }
    ga->CheckNumberPanelCreated();
}

namespace {
void createByList(PanelConstructor& pc, bool withoutObjectToAscend) {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    auto selection = ga->SelectedObjectList;
    for (auto& entry : selection) {
        if (!entry || !entry->gameMaterial) continue;
        pc.gameMaterial = entry->gameMaterial;
        if (withoutObjectToAscend) pc.gameMaterial->objectToAscend = ga->editImage;
        auto copy = std::make_shared<GameMaterial>(*pc.gameMaterial);
        copy->objectName = pc.gameMaterial->materialName;
        ga->savedMaterialList.push_back(copy);
        pc.CreatePanel(copy);
    }
    ga->saveTrackedList();
    ga->CheckNumberPanelCreated();
}
}  // namespace

void PanelConstructor::CreatePanelByList() { createByList(*this, false); }

void PanelConstructor::CreatePanelByListWithoutObjectToAscend() { createByList(*this, true); }

void PanelConstructor::ReCreatePanelByList() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    const auto entries = ga->panelList;
    {
        PlacementBatch placing;
        for (auto& entry : entries) {
            if (!entry || !entry->material) continue;
            gameMaterial = entry->material;
            ReCreatePanel(entry->material);
        }
    }
    ga->saveTrackedList();
}

void PanelConstructor::CreateInfoPanel(const std::shared_ptr<GameMaterial>& materialSelected) {
    MenuManager* mm = MenuManager::i;
    GameAsset* ga = GameAsset::i;
    if (!mm || !mm->PanelEditMenu || !panelInfo || !materialSelected) return;
    engine::ScreenObject& menu = *mm->PanelEditMenu;
    for (auto& c : menu.children())
        if (c->name() != "Back") world().destroy(c.get());

    Panel& t = *panelInfo;
    const GameMaterial& m = *materialSelected;
    t.material = materialSelected;
    if (t.cost) t.cost->setText(std::to_string(m.cost));
    if (t.materialImage) t.materialImage->setPicture(m.materialImage);
    if (t.materialName) t.materialName->setText(m.materialName);
    if (t.objectToAscend && m.objectToAscend) t.objectToAscend->setPicture(m.objectToAscend);
    t.stars = m.stars;
    if (t.textNoMonster && t.textNoMonster->object()) t.textNoMonster->object()->setActive(m.droppedByMonster.empty());
    if (t.textNoCrafted && t.textNoCrafted->object()) t.textNoCrafted->object()->setActive(m.craftNumber == 0);

    auto clone = world().clone(*t.object());
    if (auto p = clone->get<Panel>()) p->GenerateStars();
    clone->setParent(&menu);
    world().log(std::to_string(ga ? ga->panelList.size() : 0));
}
