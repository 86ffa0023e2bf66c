/*
 * Fills an information panel from the material its Panel holds. When enabled, one component writes
 * the crafting source and the portrait's name, and another builds a card for each monster that
 * drops the material, then has the quantities written. A tap on a card goes back to the row that
 * made it, which keeps at most one monster open and lists the other board materials it drops. The
 * text and picture controls are optional and are skipped when unset.
 */
#include "board/info_view.h"

#include <algorithm>
#include <set>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "catalogue/catalogue.h"

void FindCraftingMaterial::describe(engine::TypeBuilder<FindCraftingMaterial>& t) {
    t.field("gameMaterial", &FindCraftingMaterial::gameMaterial)
        .field("objectToEvolve", &FindCraftingMaterial::objectToEvolve)
        .op("GenerateCraftingMaterials", &FindCraftingMaterial::GenerateCraftingMaterials);
}

void FindCraftingMaterial::onEnable() {
    if (!object()) return;
    const std::string& n = object()->name();
    // A clone carries the "(Clone)" suffix, so both names are accepted. On an object with another
    // name nothing happens until the operation is called.
    if (n == "PanelInfo" || n == "PanelInfo(Clone)") GenerateCraftingMaterials();
}

void FindCraftingMaterial::GenerateCraftingMaterials() {
    auto panel = get<Panel>();
    if (!panel) return;
    gameMaterial = panel->material;
    // Crafting needs both a non-zero count and a source material. The controls are only switched
    // on here, never off, so a panel for a material without a recipe relies on them starting
    // hidden.
    if (gameMaterial && gameMaterial->craftNumber != 0 && gameMaterial->craftMaterial) {
        const GameMaterial& from = *gameMaterial->craftMaterial;
        if (panel->imageMaterialCraft) panel->imageMaterialCraft->setActive(true);
        if (panel->infoNumberToCraft && panel->infoNumberToCraft->object())
            panel->infoNumberToCraft->object()->setActive(true);
        panel->infoMaterialToCraft = gameMaterial->craftMaterial;
        // A craftNumber of 3 reads "3x".
        if (panel->infoNumberToCraft) panel->infoNumberToCraft->setText(std::to_string(gameMaterial->craftNumber) + "x");
        if (panel->imageMaterialCraft)
            if (auto img = panel->imageMaterialCraft->getInChildren<engine::Image>()) img->setPicture(from.materialImage);
        if (panel->nameMaterialToCraft) panel->nameMaterialToCraft->setText(from.materialName);
    }
    objectToEvolve = panel->objectToAscend;
    // The portrait has no separate label: the name of its picture serves as the text.
    if (objectToEvolve && objectToEvolve->picture() && panel->textObjectToAscend)
        panel->textObjectToAscend->setText(objectToEvolve->picture()->name);
}

void MonsterCard::describe(engine::TypeBuilder<MonsterCard>& t) {
    t.field("picture", &MonsterCard::picture)
        .field("monsterName", &MonsterCard::monsterName)
        .field("check", &MonsterCard::check)
        .op("Show", &MonsterCard::Show);
}

// The card keeps no open state of its own; the row decides, because opening one card must close
// another.
void MonsterCard::Show() {
    if (row) row->toggleMonster(monster);
}

void FindMonsterForMaterialDrop::describe(engine::TypeBuilder<FindMonsterForMaterialDrop>& t) {
    t.field("gameMaterial", &FindMonsterForMaterialDrop::gameMaterial)
        .field("monsterSprite", &FindMonsterForMaterialDrop::monsterSprite)
        .field("Layout", &FindMonsterForMaterialDrop::Layout)
        .field("adjustQuantity", &FindMonsterForMaterialDrop::adjustQuantity)
        .field("detail", &FindMonsterForMaterialDrop::detail)
        .field("detailTitle", &FindMonsterForMaterialDrop::detailTitle)
        .field("detailText", &FindMonsterForMaterialDrop::detailText)
        .op("GenerateMonsterForDrop", &FindMonsterForMaterialDrop::GenerateMonsterForDrop);
}

// Rebuilds the row from scratch, so it can run again on the same panel. Without a material or a
// template the old cards still go and no new ones are made.
void FindMonsterForMaterialDrop::GenerateMonsterForDrop() {
    if (!object()) return;
    auto panel = object()->getInParent<Panel>();
    if (panel && panel->material) world().log(panel->material->materialName);
    auto row = object()->getInChildren<engine::HorizontalLayoutGroup>();
    Layout = row ? row->object()->shared() : nullptr;
    gameMaterial = panel ? panel->material : nullptr;
    // Forgotten together with hiding the detail; otherwise the first tap on the monster shown
    // before would count as closing it.
    shown_.clear();
    if (detail) detail->setActive(false);
    if (Layout) {
        // The detail can sit among the cards, so it is spared along with the "no monster" text;
        // both are reused by later calls.
        for (auto& c : Layout->children())
            if (c->name() != "NoMonsterText" && c.get() != detail.get()) world().destroy(c.get());
        if (gameMaterial && monsterSprite) {
            for (auto& monster : gameMaterial->droppedByMonster) {
                if (!monster) continue;
                auto clone = world().clone(*monsterSprite, Layout.get());
                if (auto card = clone->get<MonsterCard>()) {
                    card->row = object()->get<FindMonsterForMaterialDrop>();
                    // The object name identifies the monster in taps and drop lookups; monsterName
                    // is only what the player reads.
                    card->monster = monster->objectName;
                    if (card->picture) card->picture->setPicture(monster->monsterImage);
                    if (card->monsterName) card->monsterName->setText(monster->monsterName);
                }
            }
        }
    }
    // Runs even when there is no row, so the numbers are refreshed for any material.
    if (adjustQuantity) adjustQuantity->UpdateQuantities();
}

// Hand-tracked materials are considered first, then those the goals need. If A is shown, A and B
// are tracked and the goals need B and C, all dropped by the monster, the result is B, C.
std::vector<std::string> FindMonsterForMaterialDrop::otherBoardDrops(const std::string& monster,
                                                                      const std::string& shownMaterial) {
    std::vector<std::string> names;
    std::set<std::string> seen{shownMaterial};
    auto consider = [&](const GameMaterial& m) {
        // Starting the set with the shown material keeps it out of its own list. Duplicates are
        // told by objectName, while the names returned are materialName.
        if (!seen.insert(m.objectName).second) return;
        bool drops = std::any_of(m.droppedByMonster.begin(), m.droppedByMonster.end(),
                                 [&](const auto& d) { return d && d->objectName == monster; });
        if (drops) names.push_back(m.materialName);
    };
    if (GameAsset::i)
        for (auto& m : GameAsset::i->savedMaterialList)
            if (m) consider(*m);
    if (PlanKeeper::i) {
        auto& catalogue = AppRun::current().catalogue();
        // The plan gives only keys, so each material is looked up in the catalogue; a key with no
        // match is skipped.
        for (auto& [key, needs] : PlanKeeper::i->plan().materials())
            if (auto m = catalogue.material(key)) consider(*m);
    }
    return names;
}

void FindMonsterForMaterialDrop::toggleMonster(const std::string& monster) {
    // A second tap on the open monster empties shown_, which closes it; a tap on another replaces
    // it.
    shown_ = shown_ == monster ? std::string() : monster;
    std::shared_ptr<MonsterCard> tapped;
    if (Layout)
        for (auto& c : Layout->children())
            if (auto card = c->get<MonsterCard>()) {
                // Every card is updated, so the previous one loses its mark. The empty test stops
                // a card with an empty monster name from matching the closed state.
                bool open = !shown_.empty() && card->monster == shown_;
                if (card->check) card->check->setActive(open);
                if (open) tapped = card;
            }
    if (!detail) return;
    detail->setActive(tapped != nullptr);
    if (!tapped) return;
    // Right after the tapped card: the page's grid opens it below that card's row.
    if (detail->parent() == Layout.get()) {
        // Moving the detail from before the card shifts the card down by one. With the detail at 1
        // and the card at 3, the card ends at 2 and the detail belongs at 3; with the detail at 5,
        // the card stays at 3 and the detail goes to 4.
        int at = tapped->object()->siblingIndex(), from = detail->siblingIndex();
        detail->setSiblingIndex(from < at ? at : at + 1);
    }
    if (detailTitle && tapped->monsterName) detailTitle->setText(tapped->monsterName->text());
    auto others = otherBoardDrops(shown_, gameMaterial ? gameMaterial->objectName : std::string());
    std::string text;
    if (others.empty()) {
        text = "It drops nothing else on your board.";
    } else {
        text = "It also drops, of your board's materials: ";
        // The separator goes before each name but the first.
        for (std::size_t i = 0; i < others.size(); ++i) text += (i ? ", " : "") + others[i];
        text += ".";
    }
    if (detailText) detailText->setText(text);
}

void AdjustQuantity::describe(engine::TypeBuilder<AdjustQuantity>& t) {
    t.field("panel", &AdjustQuantity::panel).op("UpdateQuantities", &AdjustQuantity::UpdateQuantities);
}

// Only logs; the numbers are written when GenerateMonsterForDrop or a binding calls
// UpdateQuantities.
void AdjustQuantity::onEnable() {
    if (object()) world().log("attached to" + object()->name());
}

// Reads the material through the panel at each call, so it must be called again after a quantity
// changes.
void AdjustQuantity::UpdateQuantities() {
    if (!panel || !panel->material) return;
    if (panel->quantity) panel->quantity->setText(std::to_string(panel->material->currentQuantity));
    if (panel->quantityMax) panel->quantityMax->setText(std::to_string(panel->material->maxQuantity));
}
