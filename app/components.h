// Registers every component type that the authored screens may name.
#pragma once

void registerAllComponents();
