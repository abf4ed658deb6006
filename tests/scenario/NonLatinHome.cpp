// The journeys run as a user of a Russian and French desktop: the home folder and the Documents
// folder are named "Документы", and every journey's folder (its projects, settings, drivers and
// working files) lies in "Документы/Projet été 漢字" below it.

#include "FileUtil.h"
#include "TempBaseForTests.h"

#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class NonLatinHome : public ::testing::Environment {
public:
    void SetUp() override {
        namespace fs = std::filesystem;
        const std::string home = PrivateTempFolder() + "Документы/home";
        const std::string documents = home + "/Документы";
        fs::create_directories(home + "/.config");
        fs::create_directories(documents + "/Projet été 漢字");
        std::ofstream(home + "/.config/user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n";
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        SetTempBaseForTests(documents + "/Projet été 漢字");
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                  QString::fromUtf8(documents.c_str()));
        ASSERT_NE(PrivateTempFolder().find("/Projet été 漢字/"), std::string::npos);
    }
};

[[maybe_unused]] ::testing::Environment* const g_home =
    ::testing::AddGlobalTestEnvironment(new NonLatinHome);

} // namespace
