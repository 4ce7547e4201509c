#pragma once

#include <QList>
#include <QSharedPointer>

class Subdomain;

// The regions of one generation, shared; also the result type of the worker task.
class SubdomainList : public QList<QSharedPointer<Subdomain>>
{
public:
    SubdomainList() = default;
    SubdomainList(const QList<QSharedPointer<Subdomain>> &other) : QList<QSharedPointer<Subdomain>>(other) {}
};
