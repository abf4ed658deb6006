#pragma once

// Small helpers shared by the test areas: file bytes and finding and clicking named controls.

#include "FileUtil.h"

#include <QAbstractButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The whole file, or nothing when it cannot be read.
inline Bytes ReadBytes(const std::string& path)
{
    std::string s;
    ReadWholeFile(path, s);
    return Bytes(s.begin(), s.end());
}

// The whole file as text, or "" when it cannot be read.
inline std::string FileText(const std::string& path)
{
    std::string s;
    ReadWholeFile(path, s);
    return s;
}

// The child control of that objectName; a missing one fails the test.
template <typename T>
T* Child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void Click(QWidget* parent, const char* name)
{
    if (auto* button = Child<QAbstractButton>(parent, name))
        QTest::mouseClick(button, Qt::LeftButton);
}
