#pragma once

#include <kt_concurrent/listeners/ListenersBase.h>

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kt
{

/** A listener list whose members each name the call queue they are called on.

    The list never calls a listener directly: every delivery is work on the listener's queue, so a user
    interface listener runs on the message thread (through its GUI call queue) and an engine listener on its
    own worker. call and queue deliver to all, queue1 to one listener, update coalesces bursts.

    A listener removes itself from every list, then drains the queue it registered with (GuiCallQueue::flush)
    before it is destroyed.
*/
template <class ListenerClass>
class Listeners : public ListenersBase
{
public:
    /** [[ any_thread ]] The listener is called on queue, which must outlive its registration. */
    void add(ListenerClass* listener, CallQueue& queue) { add_void(static_cast<void*>(listener), queue); }

    /** [[ any_thread ]] Removes one registration; a listener that is not registered is ignored. */
    void remove(ListenerClass* listener) { remove_void(static_cast<void*>(listener)); }

    /** [[ any_thread ]] Delivers member(args...) to every listener; on a queue whose thread is the caller's
        (outside a pass) the listeners run before this returns. */
    template <class Member, class... Args>
    void call(Member member, Args&&... args)
    {
        callp(newCall(bindMember(member, std::forward<Args>(args)...)));
    }

    /** [[ any_thread ]] Delivers member(args...) to every listener, always later. */
    template <class Member, class... Args>
    void queue(Member member, Args&&... args)
    {
        queuep(newCall(bindMember(member, std::forward<Args>(args)...)));
    }

    /** [[ any_thread ]] Delivers to one listener only, later, on the first queue it registered with. */
    template <class Member, class... Args>
    void queue1(ListenerClass* listener, Member member, Args&&... args)
    {
        queue1p_void(static_cast<void*>(listener), newCall(bindMember(member, std::forward<Args>(args)...)));
    }

    /** [[ any_thread ]] As queue1, with call semantics. */
    template <class Member, class... Args>
    void call1(ListenerClass* listener, Member member, Args&&... args)
    {
        call1p_void(static_cast<void*>(listener), newCall(bindMember(member, std::forward<Args>(args)...)));
    }

    /** [[ any_thread ]] Delivers member(args...) with coalescing: while an update of the same member is still
        pending on a queue, a newer one replaces its arguments. */
    template <class Member, class... Args>
    void update(Member member, Args&&... args)
    {
        updatef(member, bindMember(member, std::forward<Args>(args)...));
    }

    /** Variants taking an already bound call: a callable taking ListenerClass*. */
    template <class Functor>
    void callf(Functor&& f)
    {
        callp(newCall(std::forward<Functor>(f)));
    }
    template <class Functor>
    void queuef(Functor&& f)
    {
        queuep(newCall(std::forward<Functor>(f)));
    }
    template <class Functor>
    void queue1f(ListenerClass* listener, Functor&& f)
    {
        queue1p_void(static_cast<void*>(listener), newCall(std::forward<Functor>(f)));
    }
    /** member only identifies the coalescing slot; f is what is delivered. */
    template <class Member, class Functor>
    void updatef(Member member, Functor&& f)
    {
        unsigned char bytes[sizeof(Member)];
        std::memcpy(bytes, &member, sizeof(Member));
        updatep(bytes, sizeof(Member), newCall(std::forward<Functor>(f)));
    }

private:
    template <class Functor>
    class CallType : public Call
    {
    public:
        explicit CallType(Functor f) : functor(std::move(f)) {}
        void operator()(void* listener) override { functor(static_cast<ListenerClass*>(listener)); }

    private:
        Functor functor;
    };

    template <class Functor>
    CallPtr newCall(Functor&& f)
    {
        using Item = CallType<std::decay_t<Functor>>;
        static_assert(alignof(Item) <= 8, "calls are 8-byte aligned");
        return CallPtr(new (getCallStore()) Item(std::forward<Functor>(f)));
    }

    // Arguments are stored as the member's own parameter types, so a temporary converted at the call site
    // (a text from a char pointer) is owned by the call, not borrowed.
    template <class R, class C, class... Params, class... Args>
    static auto bindMember(R (C::*member)(Params...), Args&&... args)
    {
        static_assert(std::is_base_of_v<C, ListenerClass>, "the member does not belong to the listener");
        return [member, bound = std::tuple<std::decay_t<Params>...>(std::forward<Args>(args)...)](
                   ListenerClass* listener)
        { std::apply([&](const auto&... a) { (listener->*member)(a...); }, bound); };
    }

    template <class R, class C, class... Params, class... Args>
    static auto bindMember(R (C::*member)(Params...) const, Args&&... args)
    {
        static_assert(std::is_base_of_v<C, ListenerClass>, "the member does not belong to the listener");
        return [member, bound = std::tuple<std::decay_t<Params>...>(std::forward<Args>(args)...)](
                   ListenerClass* listener)
        { std::apply([&](const auto&... a) { (listener->*member)(a...); }, bound); };
    }
};

} // namespace kt
