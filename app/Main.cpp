#include "OrvaneApp.h"

START_JUCE_APPLICATION(OrvaneApp)
