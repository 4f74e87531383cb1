/*
 * On a timer, walks the component trees of the desktop's windows and writes the visible part to a
 * file as JSON. The constructor is private, so fromEnvironment() decides whether a probe exists at
 * all. Each tick collects one flat list through describe(), a parent ahead of its children, and
 * compares the resulting text with the last one.
 */
#include "TestProbe.h"

#include <oc_juceui/library/NavigationListEntry.h>

#include <cxxabi.h>

namespace orvane
{
namespace
{
juce::String className(const juce::Component& c)
{
    int status = 0;
    // With a null buffer __cxa_demangle allocates the name by malloc, hence std::free; on failure
    // the raw type name is used, and freeing null does nothing.
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    const juce::String result =
        status == 0 && name != nullptr ? juce::String(name) : juce::String(typeid(c).name());
    std::free(name);
    return result;
}

juce::String textOf(juce::Component& c)
{
    if (auto* row = dynamic_cast<oc::NavigationListEntry*>(&c))
        return row->getEntry().getName();
    if (auto* button = dynamic_cast<juce::Button*>(&c))
        return button->getButtonText();
    if (auto* label = dynamic_cast<juce::Label*>(&c))
        return label->getText();
    if (auto* editor = dynamic_cast<juce::TextEditor*>(&c))
        return editor->getText();
    return {};
}

void describe(juce::Component& c, juce::Array<juce::var>& out)
{
    // Returning here leaves out the whole subtree, as children of a hidden component are not
    // showing either.
    if (!c.isShowing())
        return;
    // Reference-counted: the juce::var made below takes it over, so nothing deletes it here.
    auto* o = new juce::DynamicObject();
    const auto b = c.getScreenBounds();
    o->setProperty("class", className(c));
    o->setProperty("name", c.getName());
    o->setProperty("id", c.getComponentID());
    o->setProperty("text", textOf(c));
    o->setProperty("x", b.getX());
    o->setProperty("y", b.getY());
    o->setProperty("w", b.getWidth());
    o->setProperty("h", b.getHeight());
    o->setProperty("enabled", c.isEnabled());
    // With false, a modal component counts even when another modal one is in front of it.
    o->setProperty("modal", c.isCurrentlyModal(false));
    if (auto* button = dynamic_cast<juce::Button*>(&c))
        o->setProperty("on", button->getToggleState());
    out.add(juce::var(o));
    for (auto* child : c.getChildren())
        describe(*child, out);
}
} // namespace

std::unique_ptr<TestProbe> TestProbe::fromEnvironment()
{
    const auto path = juce::SystemStats::getEnvironmentVariable("ORVANE_TEST_PROBE", {});
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return nullptr;
    return std::unique_ptr<TestProbe>(new TestProbe(juce::File(path)));
}

TestProbe::TestProbe(const juce::File& f) : file(f)
{
    startTimer(150);
}

TestProbe::~TestProbe()
{
    stopTimer();
}

void TestProbe::timerCallback()
{
    juce::Array<juce::var> components;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i))
            describe(*window, components);
    auto* state = new juce::DynamicObject();
    state->setProperty("components", components);
    const auto text = juce::JSON::toString(juce::var(state), true);
    if (text == last)
        return;
    last = text;
    // Written under a sibling name and then moved, so a test that polls the file does not read
    // half-written JSON.
    const auto temporary = file.getSiblingFile(file.getFileName() + ".new");
    if (temporary.replaceWithText(text))
        temporary.moveFileTo(file);
}
} // namespace orvane
