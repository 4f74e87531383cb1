/*
 * Keeps a process-wide table of callbacks and hands each posted event to them. One mutex guards
 * the table and the token counter; Post copies the entries under it and calls them after releasing
 * it.
 */
#include <oc_basics/native/ApplicationActivity.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace oc
{
namespace
{
struct Registry
{
    std::mutex lock;
    std::map<int, std::shared_ptr<ApplicationActivity::Observer>> observers;
    int nextToken = 1;

    static Registry& get()
    {
        static Registry registry;
        return registry;
    }
};
} // namespace

int ApplicationActivity::AddObserver(Observer observer)
{
    auto& registry = Registry::get();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Tokens count up from 1 and are not reused after a removal.
    const int token = registry.nextToken++;
    // Shared ownership keeps a callback alive while Post runs it, so an observer removed meanwhile
    // may still receive that event.
    registry.observers[token] = std::make_shared<Observer>(std::move(observer));
    return token;
}

void ApplicationActivity::RemoveObserver(int token)
{
    auto& registry = Registry::get();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.observers.erase(token);
}

void ApplicationActivity::Post(Event event)
{
    std::vector<std::shared_ptr<Observer>> targets;
    {
        auto& registry = Registry::get();
        std::lock_guard<std::mutex> guard(registry.lock);
        for (const auto& entry : registry.observers)
            targets.push_back(entry.second);
    }
    // Called outside the lock so an observer may add or remove observers.
    for (const auto& observer : targets)
        (*observer)(event);
}
} // namespace oc
