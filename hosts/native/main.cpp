// Runs the app natively for a few frames and reports what the board shows:
// a quick check that the data folder loads.
#include <cstdio>

#include "engine/reflect.h"
#include "hosts/native/native_host.h"

int main(int argc, char** argv) {
    NativeHost host(argc > 1 ? argv[1] : FP_DATA_DIR);
    host.log.echo = true;
    try {
        host.launch();
        host.frames(10);
    } catch (const engine::LoadError& e) {
        std::fprintf(stderr, "Farm Planner cannot start: %s\n", e.what());
        return 1;
    }
    std::printf("Farm Planner started: %zu screen objects, %zu materials, %zu characters, %zu weapons\n",
                host.world().objectCount(), host.app().catalogue().materials.size(),
                host.app().catalogue().characters.size(), host.app().catalogue().weapons.size());
    return 0;
}
