#pragma once

#include "Foundation/Print.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The platform raises this for a programming error such as dequeuing an identifier that was
// never registered. Uncaught, it ends the program with its message.
class NSInternalInconsistencyException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Views kept for reuse by identifier, and the factories registered for each identifier.
// `View` is a view class with reuseIdentifier/setReuseIdentifier and prepareForReuse.
template<typename View>
class ReusableViewPool {
public:
    using Factory = std::function<std::shared_ptr<View>()>;

    void registerFactory(const std::string& identifier, Factory factory)
    {
        if (factory)
            m_factories[identifier] = std::move(factory);
        else
            m_factories.erase(identifier);
    }
    bool isRegistered(const std::string& identifier) const { return m_factories.count(identifier) != 0; }

    // A view put back earlier (prepared for reuse) or a new one; null when nothing is
    // registered and nothing is waiting under `identifier`.
    std::shared_ptr<View> take(const std::string& identifier)
    {
        auto waiting = m_waiting.find(identifier);
        if (waiting != m_waiting.end() && !waiting->second.empty()) {
            auto view = std::move(waiting->second.back());
            waiting->second.pop_back();
            view->prepareForReuse();
            return view;
        }
        auto factory = m_factories.find(identifier);
        if (factory == m_factories.end())
            return nullptr;
        auto view = factory->second();
        if (view)
            view->setReuseIdentifier(identifier);
        return view;
    }
    // As take(), but an identifier nobody registered is a programming error of the caller.
    std::shared_ptr<View> takeRegistered(const std::string& identifier, const std::string& owner)
    {
        if (auto view = take(identifier))
            return view;
        std::string message = owner + ": no class is registered for the reuse identifier \"" + identifier
            + "\"; register one before dequeuing";
        print(message);
        throw NSInternalInconsistencyException(message);
    }
    // Views without an identifier are not kept.
    void put(std::shared_ptr<View> view)
    {
        if (!view || view->reuseIdentifier().empty())
            return;
        m_waiting[view->reuseIdentifier()].push_back(std::move(view));
    }
    std::size_t waitingCount() const
    {
        std::size_t count = 0;
        for (const auto& [identifier, views] : m_waiting)
            count += views.size();
        return count;
    }

private:
    std::map<std::string, Factory> m_factories;
    std::map<std::string, std::vector<std::shared_ptr<View>>> m_waiting;
};
