// Runs end-point detection over a byte range of an MP3 or AAC file and prints where the new song starts.
//
//   orvane-endpoint-offset <file> [--begin B] [--end E] [--type audio/mpeg|audio/aac] [--area MS] [--window MS]
//                          [--method boundary|loudness]
//
// The offset printed is relative to B, as the recorder uses it; the absolute file offset follows.
// --method loudness runs the loudness-change-only detection instead of the song-boundary one, for comparison.
#include <oc_basics/files/SubregionReader.h>
#include <oc_core/audio/EndpointDetection.h>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr
            << "usage: orvane-endpoint-offset <file> [--begin B] [--end E] [--type T] [--area MS] [--window MS]"
               " [--method boundary|loudness]"
            << std::endl;
        return 2;
    }
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    juce::int64 begin = 0, end = file.getSize();
    juce::String type = file.getFileExtension().equalsIgnoreCase(".mp3") ? "audio/mpeg" : "audio/aac";
    int areaMs = 1000, windowMs = 20;
    auto method = oc::EndpointDetection::Method::SongBoundary;
    for (int i = 2; i < argc; i += 2)
    {
        const juce::String arg(argv[i]);
        if (i + 1 >= argc)
        {
            std::cerr << "missing value for " << arg << std::endl;
            return 2;
        }
        const juce::String value(argv[i + 1]);
        if (arg == "--begin")
            begin = value.getLargeIntValue();
        else if (arg == "--end")
            end = value.getLargeIntValue();
        else if (arg == "--type")
            type = value;
        else if (arg == "--area")
            areaMs = value.getIntValue();
        else if (arg == "--window")
            windowMs = value.getIntValue();
        else if (arg == "--method" && (value == "boundary" || value == "loudness"))
            method = value == "loudness" ? oc::EndpointDetection::Method::LoudnessChange
                                         : oc::EndpointDetection::Method::SongBoundary;
        else
        {
            std::cerr << "unknown argument " << arg << std::endl;
            return 2;
        }
    }
    if (!file.existsAsFile() || begin < 0 || end <= begin)
    {
        std::cerr << "no such file or empty range" << std::endl;
        return 2;
    }

    try
    {
        auto reader = oc::SubregionReader::Create(file, begin, end);
        if (!reader->Open())
        {
            std::cerr << "cannot open " << file.getFullPathName() << std::endl;
            return 1;
        }
        oc::EndpointDetection detection(areaMs, windowMs);
        detection.SetMethod(method);
        detection.Init(type, reader);
        detection.Execute();
        if (!detection.HasEndpoint())
        {
            std::cout << "no endpoint found" << std::endl;
            return 1;
        }
        const auto offset = detection.EndpointByteOffset();
        const auto frame = detection.Endpoint().FrameOffset();
        std::cout << "endpoint frame " << frame << " (" << frame / (double) detection.SampleRate() << " s)"
                  << std::endl;
        std::cout << "area frame " << detection.EndpointArea().FrameOffset() << std::endl;
        std::cout << "byte offset " << offset << std::endl;
        std::cout << "file offset " << begin + offset << std::endl;
    }
    catch (const std::exception& e)
    {
        std::cerr << "error: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
