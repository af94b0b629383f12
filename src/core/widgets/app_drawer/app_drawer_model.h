#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What a navigation drawer shows, kept current while it lives: the header's values, the section
// entries (maps of "tab", "label", "icon", "activeIcon", "wideIcon", "selected") and which account
// entries appear, from the dashboard's drawer source and the permission service.
class AppDrawerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString userRole READ userRole NOTIFY changed)
    Q_PROPERTY(QString posName READ posName NOTIFY changed)
    Q_PROPERTY(QString activeBranchName READ activeBranchName NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool showsSwitchEvents READ showsSwitchEvents NOTIFY changed)
    Q_PROPERTY(bool showsSwitchStore READ showsSwitchStore NOTIFY changed)
    Q_PROPERTY(QString switchBranchLabel READ switchBranchLabel NOTIFY changed)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
public:
    explicit AppDrawerModel(QObject *parent = nullptr);
    ~AppDrawerModel() override;

    QString avatarLetter() const { return m_avatarLetter; }
    QString userName() const { return m_userName; }
    QString userRole() const { return m_userRole; }
    QString posName() const { return m_posName; }
    QString activeBranchName() const { return m_activeBranchName; }
    QVariantList sections() const { return m_sections; }
    bool showsSwitchEvents() const { return m_showsSwitchEvents; }
    bool showsSwitchStore() const { return m_showsSwitchStore; }
    QString switchBranchLabel() const { return m_switchBranchLabel; }
    QString languageLabel() const { return m_languageLabel; }

    // A section entry's tap: the dashboard's tab, refused with its notice when the user may not see it.
    Q_INVOKABLE void openSection(int tab);
    Q_INVOKABLE void switchBranch();
    // The event picker as a dialog (the wide drawer) or a bottom sheet (the phone drawer).
    Q_INVOKABLE void switchEvents(bool asDialog);

signals:
    void changed();

private:
    void refresh();

    QString m_avatarLetter;
    QString m_userName;
    QString m_userRole;
    QString m_posName;
    QString m_activeBranchName;
    QVariantList m_sections;
    bool m_showsSwitchEvents = false;
    bool m_showsSwitchStore = false;
    QString m_switchBranchLabel;
    QString m_languageLabel;
    QMetaObject::Connection m_subscription;
};
