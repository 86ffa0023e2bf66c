#include "planning/object_selection.h"

void ObjectSelection::describe(engine::TypeBuilder<ObjectSelection>& t) {
    t.field("selected", &ObjectSelection::selected)
        .field("gameMaterial", &ObjectSelection::gameMaterial)
        .field("gameCharacter", &ObjectSelection::gameCharacter)
        .field("gameWeapon", &ObjectSelection::gameWeapon)
        .field("selectionAuthorized", &ObjectSelection::selectionAuthorized)
        .field("justGotClicked", &ObjectSelection::justGotClicked);
}
