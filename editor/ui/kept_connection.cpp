#include "editor/ui/kept_connection.h"

#include <utility>

#include <QObject>

namespace dad {

namespace {

// A child of the owner: it goes, and ends the connection, with the owner's children.
class ConnectionKeeper : public QObject {
 public:
  ConnectionKeeper(QObject& owner, ScopedConnection connection) : QObject(&owner), connection_(std::move(connection)) {}

 private:
  ScopedConnection connection_;
};

}  // namespace

void keepWhileAlive(QObject& owner, ScopedConnection connection) { new ConnectionKeeper(owner, std::move(connection)); }

}  // namespace dad
