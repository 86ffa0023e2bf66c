#include "browsers/catalogue_filter.h"

#include "app/app_run.h"
#include "browsers/card_build.h"
#include "browsers/character_panel.h"
#include "browsers/material_panel.h"
#include "browsers/name_search.h"
#include "browsers/weapon_panel.h"

void CatalogueFilter::describe(engine::TypeBuilder<CatalogueFilter>& t) {
    t.field("objectType", &CatalogueFilter::objectType)
        .field("cards", &CatalogueFilter::cards)
        .field("query", &CatalogueFilter::query)
        .field("kind", &CatalogueFilter::kind)
        .field("element", &CatalogueFilter::element)
        .field("weaponType", &CatalogueFilter::weaponType)
        .field("stars", &CatalogueFilter::stars)
        .field("noMatch", &CatalogueFilter::noMatch)
        .field("noMatchText", &CatalogueFilter::noMatchText)
        .op("Apply", &CatalogueFilter::Apply)
        .op("Clear", &CatalogueFilter::Clear);
}

namespace {

// The option chosen, 0 for "all" or no dropdown.
int choice(const std::shared_ptr<engine::Dropdown>& d) { return d ? d->value() : 0; }

// The stars a dropdown's option stands for: the first digit of its text ("5★").
int starsOf(const std::shared_ptr<engine::Dropdown>& d) {
    int i = choice(d);
    if (i <= 0 || i >= static_cast<int>(d->options.size())) return 0;
    for (char c : d->options[i])
        if (c >= '0' && c <= '9') return c - '0';
    return 0;
}

// Weapon types by the character enumeration's order; the dropdowns list them so.
int weaponTypeOf(GameWeapon::Category c) {
    switch (c) {
        case GameWeapon::Category::Bows: return static_cast<int>(GameCharacter::Weapon::Bow);
        case GameWeapon::Category::Catalysts: return static_cast<int>(GameCharacter::Weapon::Catalyst);
        case GameWeapon::Category::Claymore:
        case GameWeapon::Category::Claymores: return static_cast<int>(GameCharacter::Weapon::Claymore);
        case GameWeapon::Category::Polearms: return static_cast<int>(GameCharacter::Weapon::Polearm);
        case GameWeapon::Category::Sword: return static_cast<int>(GameCharacter::Weapon::Sword);
    }
    return -1;
}

}  // namespace

bool CatalogueFilter::passes(const engine::ScreenObject& card, const search::Query& text) const {
    switch (objectType) {
        case ObjectType::Material: {
            auto p = card.get<MaterialPanel>();
            return !p || !p->material || passesMaterial(*p->material, text);
        }
        case ObjectType::Weapon: {
            auto p = card.get<WeaponPanel>();
            return !p || !p->gameWeapon || passesWeapon(*p->gameWeapon, text);
        }
        case ObjectType::Character: {
            auto p = card.get<CharacterPanel>();
            return !p || !p->Character || passesCharacter(*p->Character, text);
        }
    }
    return true;
}

bool CatalogueFilter::passesMaterial(const GameMaterial& m, const search::Query& text) const {
    if (int k = choice(kind)) {
        auto* info = AppRun::current().planData().material(m.objectName);
        if (!info || static_cast<int>(info->kind) != k - 1) return false;
    }
    if (int wantStars = starsOf(stars); wantStars && m.stars != wantStars) return false;
    return text.matches(m.materialName);
}

bool CatalogueFilter::passesWeapon(const GameWeapon& w, const search::Query& text) const {
    if (int t = choice(weaponType); t && weaponTypeOf(w.category) != t - 1) return false;
    if (int wantStars = starsOf(stars); wantStars && w.stars != wantStars) return false;
    return text.matches(w.weaponName);
}

bool CatalogueFilter::passesCharacter(const GameCharacter& c, const search::Query& text) const {
    if (int e = choice(element); e && static_cast<int>(c.characterElement) != e - 1) return false;
    if (int t = choice(weaponType); t && static_cast<int>(c.characterWeapon) != t - 1) return false;
    if (int wantStars = starsOf(stars); wantStars && cards::parseStars(c.stars) != wantStars) return false;
    return text.matches(c.displayName);
}

void CatalogueFilter::Apply() {
    if (!cards) return;
    std::size_t shown = 0, live = 0;
    const search::Query text(query ? query->text() : std::string());
    for (auto& card : cards->children()) {
        if (card->pendingDestroy()) continue;
        ++live;
        bool pass = passes(*card, text);
        if (card->activeSelf() != pass) card->setActive(pass);
        shown += pass;
    }
    seenCount_ = cards->childCount();
    seenFirst_ = seenCount_ ? cards->children().front().get() : nullptr;
    seenLast_ = seenCount_ ? cards->children().back().get() : nullptr;
    showNoMatch(live > 0 && shown == 0);
}

void CatalogueFilter::showNoMatch(bool none) {
    if (noMatch && noMatch->activeSelf() != none) noMatch->setActive(none);
    if (none && noMatchText) {
        std::string q = query ? query->text() : std::string();
        noMatchText->setText(q.empty() ? "Nothing matches these filters." : "Nothing matches \u201C" + q + "\u201D.");
    }
}

void CatalogueFilter::Clear() {
    if (query) query->setText("");
    for (auto* d : {&kind, &element, &weaponType, &stars})
        if (*d) (*d)->setValue(0);
    Apply();
}

void CatalogueFilter::update() {
    if (!cards) return;
    std::size_t n = cards->childCount();
    const engine::ScreenObject* first = n ? cards->children().front().get() : nullptr;
    const engine::ScreenObject* last = n ? cards->children().back().get() : nullptr;
    if (n != seenCount_ || first != seenFirst_ || last != seenLast_) Apply();
}
