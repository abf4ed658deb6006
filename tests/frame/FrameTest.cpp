#include "PlcPluginApi.h"
#include "ResourceModule.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <sys/stat.h>

namespace {

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_handle = dlopen(FRAME_FIXTURE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (m_handle)
            dlclose(m_handle);
    }
    template <typename Fn>
    Fn* Bind(const char* name)
    {
        return reinterpret_cast<Fn*>(dlsym(m_handle, name));
    }
    void* m_handle = nullptr;
};

TEST_F(FrameTest, NestedScopeSwapsTheResourceModuleOnce)
{
    using Probe = void(void**, void**, void**, int*);
    ASSERT_TRUE(Bind<FN_LoadResourceDll>("LoadResourceDll")(0));
    SetCurrentResourceModule(nullptr);
    void* outer = nullptr;
    void* inner = reinterpret_cast<void*>(1);
    void* after = reinterpret_cast<void*>(1);
    int depth = 0;
    Bind<Probe>("FixtureNestedScope")(&outer, &inner, &after, &depth);
    EXPECT_NE(outer, nullptr);     // the plug-in's module while its export runs
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(inner, nullptr);     // the inner leave only counts
    EXPECT_EQ(after, nullptr);     // the outer leave restores the program's
    EXPECT_TRUE(Bind<FN_UnloadResourceDll>("UnloadResourceDll")());
    EXPECT_TRUE(Bind<FN_UnloadResourceDll>("UnloadResourceDll")());
}

TEST_F(FrameTest, ShowMessagesFlagComesBackAfterSilentCall)
{
    ScriptedPrompter prompter;
    PLC_ADDRESS_INFO info{};
    auto validate = Bind<FN_ValidatePlc>("ValidatePlc");
    auto quiet = Bind<FN_ValidatePlc>("ValidatePlcWithOutMsg");
    char text[] = "x";
    EXPECT_FALSE(quiet(&info, text, sizeof text, 0, 0, 0, nullptr));
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_FALSE(validate(&info, text, sizeof text, 0, 0, 0, nullptr));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Error T02_9: Invalid PLC ID"});
    EXPECT_EQ(prompter.Last().type, 0x10u);
}

TEST_F(FrameTest, DetailsWriteOnlyTheFieldsThePluginDefines)
{
    PLC_DETAILS d{};
    d.flag1 = 1;
    d.reserved1 = 77;
    Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.plcName, "Fixture Frame  - Rev A");
    EXPECT_EQ(d.reserved1, 77u);
    EXPECT_EQ(d.flag1, 1);
    EXPECT_EQ(d.flag3, 1);
}

TEST(FrameUnload, MapStringFileIsRemovedWhenTheLibraryUnloads)
{
    void* handle = dlopen(FRAME_FIXTURE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using Name = const char*();
    const std::string first = reinterpret_cast<Name*>(dlsym(handle, "FixtureMapStringFile"))();
    const std::string again = reinterpret_cast<Name*>(dlsym(handle, "FixtureMapStringFile"))();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again);  // named once for the life of the library
    EXPECT_TRUE(FileExists(first));
    dlclose(handle);
    EXPECT_EQ(dlopen(FRAME_FIXTURE, RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_FALSE(FileExists(first));
}

} // namespace
