#pragma once

#include <oc_basics/db/Database.h>

namespace oc
{
/** The tables of the mobile edition's layer. They live in the library database beside the desktop's
    tables but are not part of its schema version: the layer's owner (and its tests) make them with one
    call before any of the layer's repositories runs. */
class MobileSchema
{
public:
    /** Runs the bundle script "mobile.sql" in one transaction; tables already there stay as they are.
        Throws oc::OrvaException when the script is missing or a statement fails. [[ any_thread ]] */
    static void Create(Database& database);
};
} // namespace oc
