#pragma once

// A folder of its own for each test, removed with all it holds afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

class TTempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kelvo-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    std::string Folder;
};
