// Turns one tracked material into its panels: a board panel under its source
// header and a day panel in each of its weekday lists.
#pragma once

#include <memory>

#include "board/panel.h"

class PanelConstructor : public engine::Behaviour<PanelConstructor> {
public:
    static constexpr const char* kTypeName = "PanelConstructor";
    static void describe(engine::TypeBuilder<PanelConstructor>& t);
    static PanelConstructor* i;

    std::shared_ptr<GameMaterial> gameMaterial;
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Panel> panelDay;
    std::shared_ptr<Panel> panelInfo;

    void awake() override;
    void onDestroy() override;

    void CreatePanel(const std::shared_ptr<GameMaterial>& newMaterial);
    void CreatePanelBySavedMaterial();
    void ReCreatePanel(const std::shared_ptr<GameMaterial>& newMaterial);
    void CheckActiveScrollDay();
    void CreatePanelBySavedMaterialList();
    void CreatePanelByList();
    void CreatePanelByListWithoutObjectToAscend();
    void ReCreatePanelByList();
    void CreateInfoPanel(const std::shared_ptr<GameMaterial>& materialSelected);
};
