#pragma once

#include "text/UiText.h"

#include <gtest/gtest.h>

// A test that switches the UI language leaves the one it found for the next.
class UiLanguageTest : public testing::Test {
protected:
    void SetUp() override { saved_ = currentUiLanguage(); }
    void TearDown() override { setUiLanguage(saved_); }

private:
    UiLanguage saved_ = UiLanguage::Russian;
};
