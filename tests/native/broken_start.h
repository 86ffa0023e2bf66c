// A start of the app from a copy of the shipped data folder with one
// catalogue file replaced, for tests of what a broken data file says.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/reflect.h"
#include "hosts/native/native_host.h"

// What the start says with data/catalogue/<file> holding `text`; "started"
// when it starts after all.
inline std::string startMessageWith(const std::string& file, const std::string& text) {
    namespace fs = std::filesystem;
    const fs::path data = FP_SOURCE_DIR "/data";
    const fs::path dir = fs::temp_directory_path() /
                         ("fp_broken_" + file + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (auto& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "catalogue") fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    fs::copy(data / "catalogue", dir / "catalogue");
    std::ofstream(dir / "catalogue" / file) << text;
    std::string message = "started";
    {
        NativeHost host(dir.string());
        try {
            host.launch();
        } catch (const engine::LoadError& e) {
            message = e.what();
        }
    }
    fs::remove_all(dir);
    return message;
}
