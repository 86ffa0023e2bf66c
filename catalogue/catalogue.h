// The shipped catalogue: every material, character, weapon and monster,
// loaded from data/catalogue/catalogue.json, plus the one encoding of a
// material record that both the catalogue file and the save store use.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/records.h"
#include "engine/assets.h"

class Catalogue {
public:
    // Reads and checks the catalogue file. Throws engine::LoadError naming the
    // file, the record and the field of the first problem; nothing is half-loaded.
    static Catalogue load(const std::string& path, const engine::AssetLibrary& assets);
    static Catalogue fromJson(const engine::Json& doc, const std::string& fileName, const engine::AssetLibrary& assets);

    // In the order the file lists them.
    std::vector<std::shared_ptr<GameMaterial>> materials;
    std::vector<std::shared_ptr<GameCharacter>> characters;
    std::vector<std::shared_ptr<GameWeapon>> weapons;
    std::vector<std::shared_ptr<GameMonster>> monsters;

    // By object name; null when absent.
    std::shared_ptr<GameMaterial> material(const std::string& objectName) const;
    std::shared_ptr<GameCharacter> character(const std::string& objectName) const;
    std::shared_ptr<GameWeapon> weapon(const std::string& objectName) const;
    std::shared_ptr<GameMonster> monster(const std::string& objectName) const;
    // Whether a character of this catalogue has this enumeration identifier.
    bool hasCharacterIdentifier(const std::string& identifier) const { return characterIdentifiers_.count(identifier) > 0; }

private:
    std::unordered_map<std::string, std::shared_ptr<GameMaterial>> materialByName_;
    std::unordered_map<std::string, std::shared_ptr<GameCharacter>> characterByName_;
    std::unordered_map<std::string, std::shared_ptr<GameWeapon>> weaponByName_;
    std::unordered_map<std::string, std::shared_ptr<GameMonster>> monsterByName_;
    std::unordered_set<std::string> characterIdentifiers_;
};

// Every field of a material, with pictures and records referred to by their
// stable names. Used for the catalogue file and for the stored tracked copies.
engine::Json encodeMaterial(const GameMaterial& m);

// Rebuilds a material from encodeMaterial's form, starting from the initial
// values. Names are resolved against the catalogue and the assets. Throws
// engine::LoadError naming the field when a value cannot be used. A reference
// to a picture or record that no longer exists is an error too.
std::shared_ptr<GameMaterial> decodeMaterial(const engine::Json& j, const Catalogue& catalogue,
                                             const engine::AssetLibrary& assets);
