/*
 * Lists enum keys as items, with the display text shown and the key stored as item data. The key
 * is what travels in both directions: setValue() finds the item by key, and indexChanged() writes
 * the selected item's key to the bound property.
 */
#include "GEnumComboBox.h"

#include "settings/model/GEnumInfo.h"

#include <QDebug>
#include <QStandardItemModel>

GEnumComboBox::GEnumComboBox(QWidget* parent)
    : GComboBox(parent)
    , m_binding(this, "setValue(QString)")
{
}

void GEnumComboBox::addItems(const GEnumInfoBase& info)
{
    const QStringList keys = info.keys();
    for (const QString& key : keys)
        addItem(info.displayText(key), key);
}

void GEnumComboBox::setItemEnabled(const QString& key, bool enabled)
{
    const int index = findData(key);
    auto* items = qobject_cast<QStandardItemModel*>(model());
    // An unknown key gives index -1, and only a standard item model has items that can be
    // disabled.
    if (index < 0 || !items)
        return;
    if (QStandardItem* item = items->item(index))
        item->setEnabled(enabled);
}

void GEnumComboBox::connectToProperty(QObject* object, const char* propertyName)
{
    m_binding.bind(object, propertyName, [this, propertyName](const QVariant& value) {
        // A wrong type is only logged; its text form is still looked up below.
        if (value.userType() != QMetaType::QString) {
            qCritical().noquote() << Q_FUNC_INFO << "Can't connect to property " << propertyName
                                  << ": string value of enum required";
        }
        setValue(value.toString());
    });
}

void GEnumComboBox::setValue(const QString& key)
{
    // A key without an item gives -1, which clears the selection; indexChanged() then finds an
    // empty key and writes nothing back.
    const int index = findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index != currentIndex())
        setCurrentIndex(index);
}

void GEnumComboBox::indexChanged(int index)
{
    const QString key = itemData(index).toString();
    if (!m_binding.isBound() || key.isEmpty())
        return;
    QString failure;
    if (!m_binding.write(key, &failure)) {
        m_showsWriteFailure = true;
        setError(failure);
    } else if (m_showsWriteFailure) {
        // Only an error that a failed write put there is cleared, so one set by the owner through
        // setError() survives a successful write.
        m_showsWriteFailure = false;
        setError(QString());
    }
}
