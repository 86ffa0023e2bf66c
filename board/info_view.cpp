/*
 * Fills an information panel from the material held by its Panel. The crafting and monster parts
 * do their work on being enabled, so the material has to be in place before the panel is
 * activated. The monster part ends by asking AdjustQuantity to write the two numbers, since that
 * component only logs when it is enabled itself.
 */
#include "board/info_view.h"

void FindCraftingMaterial::describe(engine::TypeBuilder<FindCraftingMaterial>& t) {
    t.field("gameMaterial", &FindCraftingMaterial::gameMaterial)
        .field("objectToEvolve", &FindCraftingMaterial::objectToEvolve)
        .op("GenerateCraftingMaterials", &FindCraftingMaterial::GenerateCraftingMaterials);
}

void FindCraftingMaterial::onEnable() {
    if (!object()) return;
    const std::string& n = object()->name();
    // Only these two exact names fill themselves on being enabled; on an object with another name
    // the operation has to be called.
    if (n == "PanelInfo" || n == "PanelInfo(Clone)") GenerateCraftingMaterials();
}

void FindCraftingMaterial::GenerateCraftingMaterials() {
    auto panel = get<Panel>();
    if (!panel) return;
    gameMaterial = panel->material;
    // A material that is not crafted skips this block, which leaves the crafting parts as they
    // were: nothing here hides them. With a craftNumber of 3 the text reads "3x".
    if (gameMaterial && gameMaterial->craftNumber != 0 && gameMaterial->craftMaterial) {
        const GameMaterial& from = *gameMaterial->craftMaterial;
        if (panel->imageMaterialCraft) panel->imageMaterialCraft->setActive(true);
        if (panel->infoNumberToCraft && panel->infoNumberToCraft->object())
            panel->infoNumberToCraft->object()->setActive(true);
        panel->infoMaterialToCraft = gameMaterial->craftMaterial;
        if (panel->infoNumberToCraft) panel->infoNumberToCraft->setText(std::to_string(gameMaterial->craftNumber) + "x");
        if (panel->imageMaterialCraft)
            if (auto img = panel->imageMaterialCraft->getInChildren<engine::Image>()) img->setPicture(from.materialImage);
        if (panel->nameMaterialToCraft) panel->nameMaterialToCraft->setText(from.materialName);
    }
    // Outside the block above, because the portrait's name is wanted for materials that cannot be
    // crafted too.
    objectToEvolve = panel->objectToAscend;
    if (objectToEvolve && objectToEvolve->picture() && panel->textObjectToAscend)
        panel->textObjectToAscend->setText(objectToEvolve->picture()->name);
}

void FindMonsterForMaterialDrop::describe(engine::TypeBuilder<FindMonsterForMaterialDrop>& t) {
    t.field("gameMaterial", &FindMonsterForMaterialDrop::gameMaterial)
        .field("monsterSprite", &FindMonsterForMaterialDrop::monsterSprite)
        .field("Layout", &FindMonsterForMaterialDrop::Layout)
        .field("adjustQuantity", &FindMonsterForMaterialDrop::adjustQuantity)
        .op("GenerateMonsterForDrop", &FindMonsterForMaterialDrop::GenerateMonsterForDrop);
}

void FindMonsterForMaterialDrop::GenerateMonsterForDrop() {
    if (!object()) return;
    auto panel = object()->getInParent<Panel>();
    if (panel && panel->material) world().log(panel->material->materialName);
    auto row = object()->getInChildren<engine::HorizontalLayoutGroup>();
    Layout = row ? row->object()->shared() : nullptr;
    gameMaterial = panel ? panel->material : nullptr;
    if (Layout) {
        // Clears the monsters of an earlier call, so that calling twice does not double the row.
        // The "NoMonsterText" child is part of the row itself and stays.
        for (auto& c : Layout->children())
            if (c->name() != "NoMonsterText") world().destroy(c.get());
        if (gameMaterial && monsterSprite) {
            auto image = monsterSprite->get<engine::Image>();
            for (auto& monster : gameMaterial->droppedByMonster) {
                if (!monster) continue;
                // The picture is set on the template and each clone copies it, so this must come
                // before the clone call. Three monsters give three clones, and the template is
                // left with the last one's picture.
                if (image) image->setPicture(monster->monsterImage);
                world().clone(*monsterSprite, Layout.get());
            }
        }
    }
    // Runs even when there is no row or no monster, so the numbers are written either way.
    if (adjustQuantity) adjustQuantity->UpdateQuantities();
}

void AdjustQuantity::describe(engine::TypeBuilder<AdjustQuantity>& t) {
    t.field("panel", &AdjustQuantity::panel).op("UpdateQuantities", &AdjustQuantity::UpdateQuantities);
}

void AdjustQuantity::onEnable() {
    if (object()) world().log("attached to" + object()->name());
}

void AdjustQuantity::UpdateQuantities() {
    // Without a material the texts keep what they last showed.
    if (!panel || !panel->material) return;
    if (panel->quantity) panel->quantity->setText(std::to_string(panel->material->currentQuantity));
    if (panel->quantityMax) panel->quantityMax->setText(std::to_string(panel->material->maxQuantity));
}
