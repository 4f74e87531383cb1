/*
 * Builds the mobile database's tables by running a bundled SQL script, and throws before touching
 * the database if that script is absent or blank.
 */
#include <oc_core/entities/MobileSchema.h>

#include <oc_basics/db/Transaction.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/resources/Resources.h>

namespace oc
{
void MobileSchema::Create(Database& database)
{
    const auto path = Resources::ResourcePathFromName("mobile.sql");
    const auto script = path.existsAsFile() ? path.loadFileAsString() : juce::String();
    if (script.trim().isEmpty())
        throw OrvaException(__FILE__, __LINE__, "The schema script mobile.sql is missing or empty");

    // The commit is reached only when the whole script has run.
    Transaction transaction(database);
    database.RunScript(script);
    transaction.commit();
}
} // namespace oc
