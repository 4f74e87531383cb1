/*
 * Checks desktop notifications through a real child process. A small shell script stands in for
 * the notification program and records the arguments it gets, which shows that station texts are
 * passed as data and not run by a shell. A second test covers a search path on which the program
 * cannot be found.
 */
#include "common/Eventually.h"
#include "common/TempFolder.h"

#include <oc_engine/core/UserNotifier.h>

#include <gtest/gtest.h>

using orvane_test::TempFolder;

TEST(UserNotifierTest, TextsFromStreamMetadataReachTheProgramAsPlainArguments)
{
    TempFolder temp;
    // A stand-in for notify-send that writes each argument on a line of its own.
    auto out = temp.getChild("args.txt");
    auto program = temp.getChild("notify-send");
    // The script writes under a second name and moves the result into place, so the wait below
    // cannot see a half-written args.txt.
    program.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                out.getFullPathName() + ".tmp'\nmv '" + out.getFullPathName() + ".tmp' '" +
                                out.getFullPathName() + "'\n",
                            false, false, "\n");
    ASSERT_TRUE(program.setExecutePermission(true));

    oc::NotifySendNotifier notifier(program);
    // Without the "--" before it, the leading dash would be read as an option.
    const juce::String title = "-Song $(touch pwned) `id`";
    const juce::String text = "Artist; rm -rf x\r\nRadio One";
    notifier.deliver(title, text);
    ASSERT_TRUE(orvane_test::eventually([&] { return out.existsAsFile(); }));

    auto lines = juce::StringArray::fromLines(out.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "--app-name=Orvane");
    EXPECT_EQ(lines[1], "--");
    EXPECT_EQ(lines[2], title);
    EXPECT_TRUE(lines.joinIntoString("\n").contains("Artist; rm -rf x"));
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("pwned").exists());
}

TEST(UserNotifierTest, WithoutTheProgramNothingIsShown)
{
    TempFolder temp;
    orvane_test::ScopedEnv path("PATH", temp.getPath());
    EXPECT_EQ(oc::UserNotifier::createDefault(), nullptr);
    EXPECT_FALSE(oc::NotifySendNotifier::findProgram().existsAsFile());
}
