#include "app/plan_facts.h"

#include <algorithm>

namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Where the material's source sends the player, and the place's name:
// "Domain: Forsaken Rift (Mondstadt)" is "Forsaken Rift", "Weekly boss: Dvalin"
// is "Dvalin", and a list of bosses is its first one with how many more drop it.
void place(const GameMaterial& m, planner::MaterialFacts& f) {
    const std::string& s = m.source;
    auto after = [&](const std::string& prefix) { return s.substr(prefix.size()); };
    if (m.templeMaterial) {
        f.place = planner::PlaceKind::Domain;
        f.placeName = startsWith(s, "Domain: ") ? after("Domain: ") : s;
        if (auto paren = f.placeName.rfind(" ("); paren != std::string::npos && f.placeName.back() == ')')
            f.placeName.erase(paren);
    } else if (m.localSpecialty || m.monsterDropMaterial) {
        f.place = planner::PlaceKind::Gather;
    } else if (startsWith(s, "Weekly boss: ")) {
        f.place = planner::PlaceKind::WeeklyBoss;
        f.placeName = after("Weekly boss: ");
    } else if (startsWith(s, "Boss: ")) {
        f.place = planner::PlaceKind::Boss;
        f.placeName = after("Boss: ");
    } else if (startsWith(s, "Bosses: ")) {
        f.place = planner::PlaceKind::Boss;
        // The first listed boss: the longest monster name the list begins with
        // (a name may hold a comma), else the text up to the first comma.
        const std::string list = after("Bosses: ");
        std::string first;
        for (auto& monster : m.droppedByMonster)
            if (monster && startsWith(list, monster->monsterName) && monster->monsterName.size() > first.size())
                first = monster->monsterName;
        if (first.empty()) first = list.substr(0, std::min(list.find(','), list.find(" +")));
        f.placeName = first;
        if (m.droppedByMonster.size() > 1) f.placeName += " +" + std::to_string(m.droppedByMonster.size() - 1) + " more";
    }
    if (f.place != planner::PlaceKind::Gather) f.resin = m.cost;
}

}  // namespace

planner::Facts planFacts(const Catalogue& catalogue) {
    planner::Facts out;
    for (auto& m : catalogue.materials) {
        planner::MaterialFacts f;
        if (m->craftMaterial && m->craftNumber > 0) {
            f.craftedFrom = m->craftMaterial->objectName;
            f.craftCount = m->craftNumber;
            f.craftMora = m->moraCost;
        }
        for (auto d : m->dayTimeList) {
            int i = static_cast<int>(d) - static_cast<int>(GameMaterial::DayTime::Monday);
            if (i >= 0 && i < 7) f.weekdays |= static_cast<std::uint8_t>(1u << i);
        }
        f.farmable = m->templeMaterial || m->localSpecialty || !m->droppedByMonster.empty();
        if (f.farmable) place(*m, f);
        for (auto& monster : m->droppedByMonster)
            if (monster) f.droppedBy.push_back(monster->objectName);
        out[m->objectName] = std::move(f);
    }
    return out;
}
