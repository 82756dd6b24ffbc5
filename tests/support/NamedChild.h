#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace ravelune::testing {

// The part of the interface the code named `name` under `parent`. Tests reach a widget by its
// object name, as the style sheets do, rather than through an accessor kept for them; a name
// that is not there stops the test at once.
template <typename T> T* named(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}
template <typename T> T* named(const QObject& parent, const QString& name) {
    return named<T>(parent, name.toLatin1().constData());
}

} // namespace ravelune::testing
