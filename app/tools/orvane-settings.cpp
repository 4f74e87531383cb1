// orvane-settings: opens the settings of a data folder the way the application does at start (create,
// upgrade, load), then reads or changes keys and saves. The data folder is $ORVANE_DATA_DIR (or the
// user's), or the one given with --data.
//
//   orvane-settings [--data FOLDER] init                      create or upgrade, then save every key
//   orvane-settings [--data FOLDER] list                      every key with its value (secrets masked)
//   orvane-settings [--data FOLDER] get KEY                   one value
//   orvane-settings [--data FOLDER] set KEY VALUE [KEY VALUE...]   change keys, then save
//   orvane-settings [--data FOLDER] track-source ID KIND LIVE SPLIT   remember the current track source
//   orvane-settings [--data FOLDER] version                   the schema version of the database
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

#include <cstdlib>
#include <iostream>

namespace
{
int usage()
{
    std::cerr
        << "usage: orvane-settings [--data FOLDER] init | list | get KEY | set KEY VALUE [KEY VALUE...] |"
           " track-source ID KIND LIVE SPLIT | version\n";
    return 2;
}

juce::String shown(const juce::String& key, const juce::String& value)
{
    return oc::Options::isSecretKey(key) && value.isNotEmpty() ? juce::String("********") : value;
}

void open()
{
    oc::Options::Init(ORVANE_APP_ID, ORVANE_VERSION, ORVANE_BUILD_NUMBER);
    // Keep standard output for the answers; the log file still gets every line.
    oc::CTracer::Instance().SetTraceToStdOut(false);
    oc::Options::UpgradeDB(11);
    oc::Options::Load();
}

int run(juce::StringArray args)
{
    if (args.size() >= 2 && args[0] == "--data")
    {
        ::setenv("ORVANE_DATA_DIR",
                 juce::File::getCurrentWorkingDirectory().getChildFile(args[1]).getFullPathName().toRawUTF8(),
                 1);
        args.removeRange(0, 2);
    }
    if (args.isEmpty())
        return usage();

    const auto command = args[0];
    args.remove(0);
    using oc::Options;

    if (command == "init" && args.isEmpty())
    {
        open();
        Options::Save();
        std::cout << Options::DatabaseFile().getFullPathName() << "\n";
    }
    else if (command == "version" && args.isEmpty())
    {
        open();
        std::cout << Options::DBVersion() << "\n";
    }
    else if (command == "list" && args.isEmpty())
    {
        open();
        for (const auto& key : Options::persistedKeys())
        {
            juce::String value;
            Options::getValueText(key, value);
            std::cout << key << "=" << shown(key, value) << "\n";
        }
    }
    else if (command == "get" && args.size() == 1)
    {
        open();
        juce::String value;
        if (!Options::getValueText(args[0], value))
        {
            std::cerr << "unknown key: " << args[0] << "\n";
            return 1;
        }
        std::cout << shown(args[0], value) << "\n";
    }
    else if (command == "set" && !args.isEmpty() && args.size() % 2 == 0)
    {
        open();
        for (int i = 0; i < args.size(); i += 2)
        {
            if (!Options::setValueText(args[i], args[i + 1]))
            {
                std::cerr << "unknown key: " << args[i] << "\n";
                return 1;
            }
        }
        Options::Save();
    }
    else if (command == "track-source" && args.size() == 4)
    {
        open();
        Options::setCurrentTrackSource(args[0].getLargeIntValue(), args[1].getIntValue(),
                                       args[2].getIntValue() != 0, args[3].getIntValue() != 0);
    }
    else
    {
        return usage();
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    int result = 0;
    try
    {
        result = run(args);
    }
    catch (const std::exception& e)
    {
        std::cerr << "orvane-settings: " << e.what() << "\n";
        result = 1;
    }
    oc::Options::Close();
    return result;
}
