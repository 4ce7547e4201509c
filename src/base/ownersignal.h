#pragma once

#include <QObject>

#include <functional>
#include <utility>

// A signal of an owner that lies in a layer above its user, handed down typed.
// It is made from the owner's own signal pointer, so an owner whose signal no
// longer has exactly the arguments Args fails to compile where it hands the
// signal out, instead of a connection that silently never fires.
template <typename... Args>
class OwnerSignal
{
public:
    template <typename Owner>
    OwnerSignal(Owner *owner, void (Owner::*signal)(Args...))
        : m_owner(owner)
        , m_connect([owner, signal](const QObject *context, std::function<void(Args...)> slot) {
            return QObject::connect(owner, signal, context, std::move(slot));
        })
        , m_emit([owner, signal](Args... args) { (owner->*signal)(args...); })
    {
    }

    QObject *owner() const { return m_owner; }

    // Calls the receiver's member on each emission, in the receiver's thread;
    // the connection ends with the receiver.
    template <typename Receiver>
    QMetaObject::Connection connect(Receiver *receiver, void (Receiver::*slot)()) const
    {
        return m_connect(receiver, [receiver, slot](Args...) { (receiver->*slot)(); });
    }

    // Emits the owner's signal on each emission of the sender's signal.
    template <typename Sender>
    QMetaObject::Connection relay(Sender *sender, void (Sender::*signal)(Args...)) const
    {
        return QObject::connect(sender, signal, m_owner, m_emit);
    }

private:
    QObject *m_owner;
    std::function<QMetaObject::Connection(const QObject *, std::function<void(Args...)>)> m_connect;
    std::function<void(Args...)> m_emit;
};
