/*
 * Builds and reads the rows that open another list. What a lookup asks for lives as text in
 * params, which goes to the web API unchanged, while the caption and icon are only what the row
 * shows. Create fills both from a search type and sort key, InitFromJson takes them from a reply,
 * and the typed accessors parse params on each call, so there is no second copy to keep in step.
 */
#include <oc_core/general/FeedEntryLookup.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
struct Caption
{
    const char* key; // nullptr: the given text
    const char* image;
    bool disclosure;
};

// The sort key matters only for eDirectory; the other types ignore it.
Caption captionOf(FeedSearchType::ESearchType search, FeedSortBy::ESortBy sortBy)
{
    switch (search)
    {
        case FeedSearchType::eFavorites:
        case FeedSearchType::eFavoriteStations:
            return {"Favorites", "FavoriteRadios.png", true};
        case FeedSearchType::eRecents:
            return {"Recently Played", "RecentRadios.png", true};
        case FeedSearchType::eDirectory:
            switch (sortBy)
            {
                case FeedSortBy::ePopular:
                    return {"Popular Radios", "PopularRadios.png", true};
                case FeedSortBy::eRecommended:
                    return {"Recommended Radios", "RecommendedRadios.png", true};
                case FeedSortBy::eNew:
                    return {"New Radios", "NewRadios.png", true};
                // A sort key other than the three named ones gets the general search caption.
                default:
                    return {"Search Radios", "Search.png", true};
            }
        case FeedSearchType::eSearch:
            return {"Search Radios", "Search.png", true};
        case FeedSearchType::eByGenre:
            return {"Radios By Genre", "", true};
        case FeedSearchType::ePersonalRadios:
            return {"Personal Radios", "PersonalRadios.png", true};
        case FeedSearchType::ePlaylists:
            return {"Playlists", "Playlists.png", true};
        case FeedSearchType::eSuggestRadio:
            return {"Suggest Radio", "SuggestRadio.png", false};
        case FeedSearchType::eGiveFeedback:
            return {"Give Feedback", "GiveFeedback.png", false};
        case FeedSearchType::eStart:
        case FeedSearchType::eEmpty:
            return {"", "", false};
        // Reached only by numbers outside the enumeration, since each of its values has a case
        // above.
        default:
            return {nullptr, "", false};
    }
}
} // namespace

FeedEntryLookup::Ptr FeedEntryLookup::Create(FeedSearchType::ESearchType search, const juce::String& text,
                                             FeedSortBy::ESortBy sortBy, bool activeOnly)
{
    Ptr lookup = new FeedEntryLookup();
    lookup->url = "/radios/get";
    const auto caption = captionOf(search, sortBy);
    // The caption wins over text, which still goes into "tx": eDirectory with "jazz" and eNew
    // shows the translation of "New Radios" and sends st=3, tx=jazz, sb=2.
    if (caption.key == nullptr)
        lookup->Text(text);
    else
        lookup->Text(juce::String(caption.key).isEmpty() ? juce::String()
                                                         : Resources::Translate(caption.key));
    lookup->Image(caption.image);
    lookup->ShowDisclosure(caption.disclosure);
    lookup->params = {{"st", juce::String((int) search)},
                      {"tx", text},
                      {"sb", juce::String((int) sortBy)},
                      {"ao", activeOnly ? "1" : "0"}};
    return lookup;
}

void FeedEntryLookup::InitFromJson(juce::var& json)
{
    FeedEntry::InitFromJson(json);
    const auto& action = json["a"];
    url = action["u"].toString();
    // Keys from the object overwrite equal ones and leave the rest; without an object under "p"
    // the parameters stay as they were.
    if (auto* object = action["p"].getDynamicObject())
        for (const auto& property : object->getProperties())
            params[property.name.toString()] = property.value.toString();
}

FeedEntryLookup::Ptr FeedEntryLookup::clone() const
{
    // The map is copied by value, so changing the clone's parameters leaves this lookup alone.
    return new FeedEntryLookup(*this);
}

void FeedEntryLookup::SetText(const juce::String& text)
{
    // Both are set together, because Text alone would change the row but not the query.
    Text(text);
    params["tx"] = text;
}

int FeedEntryLookup::SearchType() const
{
    const auto found = params.find("st");
    // Text that is not a number reads as 0, which is eStart, not the default for a missing key.
    return found != params.end() ? found->second.getIntValue() : FeedSearchType::eDirectory;
}

void FeedEntryLookup::SearchType(int type)
{
    params["st"] = juce::String(type);
}

int FeedEntryLookup::SortBy() const
{
    const auto found = params.find("sb");
    return found != params.end() ? found->second.getIntValue() : FeedSortBy::ePopular;
}
} // namespace oc
