/*
 * Checks that a call posted with callAsync runs within 50 ms of dispatching, and that TempFolder
 * provides an existing directory.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <common/TempFolder.h>

TEST(Smoke, MessageLoopRunsHeadless)
{
    bool ran = false;
    juce::MessageManager::callAsync([&] { ran = true; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(ran);
    orvane_test::TempFolder t;
    EXPECT_TRUE(t.getFile().isDirectory());
}
