#include <juce_core/juce_core.h>

int main()
{
    std::puts("Orvane demo: the concurrency library is being built.");
    return 0;
}
