#pragma once

#include <cassert>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace kt
{
/** An intrusive doubly linked list that keeps its element count.

    An element takes part in a list by deriving from `List<Element, Tag>::Node`; the tag lets one class
    sit in several lists at once (one Node base per tag). The list never allocates and never owns its
    elements: whoever links an element decides who keeps it alive (a list of reference-counted objects
    takes one reference per element itself). An element is in at most one list per tag at a time.

    Not thread-safe; the owner guards it. [[ any_thread ]] */
template <class Element, class Tag = void>
class List
{
public:
    /** The link an element carries for lists of this tag. Copying an element never copies its
        membership, so a copied element starts unlinked. */
    class Node
    {
    public:
        Node() noexcept = default;
        Node(const Node&) noexcept {}
        Node& operator=(const Node&) noexcept { return *this; }

        /** Whether the element is linked into a list of this tag. */
        bool isLinked() const noexcept { return next != nullptr; }

    private:
        friend class List;
        Node* next = nullptr;
        Node* prev = nullptr;
    };

    template <bool isConst>
    class IteratorBase
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<isConst, const Element*, Element*>;
        using reference = std::conditional_t<isConst, const Element&, Element&>;
        using NodePtr = std::conditional_t<isConst, const Node*, Node*>;

        IteratorBase() noexcept = default;
        explicit IteratorBase(NodePtr n) noexcept : node(n) {}
        template <bool otherConst, typename = std::enable_if_t<isConst && !otherConst>>
        IteratorBase(const IteratorBase<otherConst>& other) noexcept : node(other.getNode())
        {
        }

        reference operator*() const noexcept { return *static_cast<pointer>(node); }
        pointer operator->() const noexcept { return static_cast<pointer>(node); }
        IteratorBase& operator++() noexcept
        {
            node = node->next;
            return *this;
        }
        IteratorBase operator++(int) noexcept
        {
            auto old = *this;
            node = node->next;
            return old;
        }
        IteratorBase& operator--() noexcept
        {
            node = node->prev;
            return *this;
        }
        IteratorBase operator--(int) noexcept
        {
            auto old = *this;
            node = node->prev;
            return old;
        }
        bool operator==(const IteratorBase& other) const noexcept { return node == other.node; }
        bool operator!=(const IteratorBase& other) const noexcept { return node != other.node; }

        NodePtr getNode() const noexcept { return node; }

    private:
        NodePtr node = nullptr;
    };

    using iterator = IteratorBase<false>;
    using const_iterator = IteratorBase<true>;

    List() noexcept { head.next = head.prev = &head; }

    /** Unlinks what is left, so that no element points into a list that is gone. */
    ~List() noexcept { clear(); }

    List(const List&) = delete;
    List& operator=(const List&) = delete;

    /** Whether `e` is linked into some list of this tag (unambiguous when an element has several tags). */
    static bool isLinked(const Element& e) noexcept { return asNode(e).isLinked(); }

    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }

    iterator begin() noexcept { return iterator(head.next); }
    iterator end() noexcept { return iterator(&head); }
    const_iterator begin() const noexcept { return const_iterator(head.next); }
    const_iterator end() const noexcept { return const_iterator(&head); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    /** The first and last elements; the list must not be empty. */
    Element& front() noexcept { return element(head.next); }
    Element& back() noexcept { return element(head.prev); }
    const Element& front() const noexcept { return element(head.next); }
    const Element& back() const noexcept { return element(head.prev); }

    /** The element after or before `e` in this list, or null at either end. */
    Element* next(const Element& e) const noexcept { return elementOrNull(asNode(e).next); }
    Element* previous(const Element& e) const noexcept { return elementOrNull(asNode(e).prev); }

    /** An iterator at an element of this list. */
    iterator iteratorTo(Element& e) noexcept { return iterator(&asNode(e)); }
    const_iterator iteratorTo(const Element& e) const noexcept { return const_iterator(&asNode(e)); }

    void push_back(Element& e) noexcept { linkBefore(&head, asNode(e)); }
    void push_front(Element& e) noexcept { linkBefore(head.next, asNode(e)); }

    /** Links `e` directly before `pos` (at the end for `end()`); returns an iterator at `e`. */
    iterator insert(iterator pos, Element& e) noexcept
    {
        linkBefore(pos.getNode(), asNode(e));
        return iterator(&asNode(e));
    }

    /** Links `e` directly before `before`, which must be in this list. */
    void insertBefore(Element& before, Element& e) noexcept { linkBefore(&asNode(before), asNode(e)); }

    /** Links `e` directly after `after`, which must be in this list. */
    void insertAfter(Element& after, Element& e) noexcept { linkBefore(asNode(after).next, asNode(e)); }

    /** Unlinks `e`, which must be in this list; returns an iterator at the element that followed it. */
    iterator erase(Element& e) noexcept
    {
        Node& n = asNode(e);
        Node* following = n.next;
        unlink(n);
        return iterator(following);
    }

    iterator erase(iterator pos) noexcept { return erase(*pos); }

    /** Unlinks `e`, which must be in this list. */
    void remove(Element& e) noexcept { unlink(asNode(e)); }

    /** Unlinks and returns the first element; the list must not be empty. */
    Element& pop_front() noexcept
    {
        Element& e = front();
        remove(e);
        return e;
    }

    /** Unlinks and returns the last element; the list must not be empty. */
    Element& pop_back() noexcept
    {
        Element& e = back();
        remove(e);
        return e;
    }

    /** Unlinks every element without touching the elements otherwise. */
    void clear() noexcept
    {
        while (!empty())
            pop_front();
    }

    /** Whether `e` is linked into this very list; walks the list. */
    bool contains(const Element& e) const noexcept
    {
        for (auto* n = head.next; n != &head; n = n->next)
            if (n == &asNode(e))
                return true;
        return false;
    }

    /** The index of `e` in this list (from 0), or -1 when it is not in it; walks the list. */
    int indexOf(const Element& e) const noexcept
    {
        int index = 0;
        for (auto* n = head.next; n != &head; n = n->next, ++index)
            if (n == &asNode(e))
                return index;
        return -1;
    }

    /** Moves every element of `other` to the end of this list, keeping their order. */
    void splice(List& other) noexcept
    {
        while (!other.empty())
            push_back(other.pop_front());
    }

private:
    static Node& asNode(Element& e) noexcept { return static_cast<Node&>(e); }
    static const Node& asNode(const Element& e) noexcept { return static_cast<const Node&>(e); }
    static Element& element(Node* n) noexcept { return static_cast<Element&>(*n); }
    static const Element& element(const Node* n) noexcept { return static_cast<const Element&>(*n); }

    Element* elementOrNull(Node* n) const noexcept
    {
        return n == nullptr || n == &head ? nullptr : static_cast<Element*>(n);
    }

    void linkBefore(Node* before, Node& n) noexcept
    {
        assert(!n.isLinked());
        n.next = before;
        n.prev = before->prev;
        before->prev->next = &n;
        before->prev = &n;
        ++count;
    }

    void unlink(Node& n) noexcept
    {
        assert(n.isLinked() && count > 0);
        n.prev->next = n.next;
        n.next->prev = n.prev;
        n.next = n.prev = nullptr;
        --count;
    }

    Node head;
    std::size_t count = 0;
};
} // namespace kt
