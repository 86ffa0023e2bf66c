#include "board/empty_hint.h"

#include "app/game_asset.h"

void EmptyBoardHint::describe(engine::TypeBuilder<EmptyBoardHint>& t) { t.field("hint", &EmptyBoardHint::hint); }

void EmptyBoardHint::update() {
    if (hint && GameAsset::i) hint->setActive(GameAsset::i->savedMaterialList.empty());
}
