#pragma once

// The capture tests' common ground: a real device, an initialised session, a target window made
// by the test and the program's log in a file of its own.
#include "capture/CaptureSession.h"
#include "capture/GraphicsDevice.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <windows.h>

class CaptureFixture : public testing::Test {
protected:
    using WindowMaker = HWND (*)();

    CaptureFixture(const wchar_t* logName, WindowMaker makeWindow) : log_{logName}, makeWindow_(makeWindow) {}

    void SetUp() override {
        log_.start();
        ASSERT_TRUE(device_.create());
        ASSERT_TRUE(session_.init(device_.device(), device_.context()));
        window_ = makeWindow_();
        ASSERT_NE(window_, nullptr);
    }

    void TearDown() override {
        session_.release();
        if (IsWindow(window_)) DestroyWindow(window_);
        pumpMessages();
    }

    TestLog log_;
    GraphicsDevice device_;
    CaptureSession session_;
    HWND window_ = nullptr;

private:
    WindowMaker makeWindow_;
};
