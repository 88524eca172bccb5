/*
 * Builds the widget tree of a dialog in code: a list at the left, a search line above a scroll
 * area at the right, and a row of buttons below. setupUi creates everything, then calls
 * retranslateUi for the visible texts and finally connects slots by object name. The member
 * pointers have no value until setupUi has run, so it must come before any use of them.
 */
#pragma once
// The widgets of the settings dialog, laid out as its form gives them.
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

class Ui_QCompositeSettingsClass {
public:
  QVBoxLayout* verticalLayout_3;
  QHBoxLayout* horizontalLayout_3;
  QTreeWidget* treeWidget;
  QVBoxLayout* verticalLayout;
  QLineEdit* leSearch;
  QSpacerItem* verticalSpacer_2;
  QScrollArea* scrollArea;
  QWidget* scrollContents;
  QVBoxLayout* verticalLayout_2;
  QVBoxLayout* contentLayout;
  QHBoxLayout* horizontalLayout_4;
  QPushButton* pb_help;
  QSpacerItem* horizontalSpacer;
  QPushButton* pb_ok;
  QPushButton* pb_cancel;

  // Call once per dialog. Nothing is deleted by this class: widgets belong to their Qt parent, and
  // nested layouts and spacers to the layout they are added to.
  void setupUi(QDialog* dialog) {
    // A name the caller has already given to the dialog is kept.
    if (dialog->objectName().isEmpty()) dialog->setObjectName("QCompositeSettingsClass");
    dialog->resize(800, 400);
    dialog->setMinimumSize(QSize(600, 400));
    dialog->setMaximumSize(QSize(800, 600));
    dialog->setContextMenuPolicy(Qt::NoContextMenu);

    verticalLayout_3 = new QVBoxLayout(dialog);
    verticalLayout_3->setSpacing(6);
    verticalLayout_3->setContentsMargins(11, 11, 11, 11);
    verticalLayout_3->setObjectName("verticalLayout_3");
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setObjectName("horizontalLayout_3");

    treeWidget = new QTreeWidget(dialog);
    auto* header = new QTreeWidgetItem();
    header->setText(0, QString::fromUtf8("1"));
    treeWidget->setHeaderItem(header);
    treeWidget->setObjectName("treeWidget");
    // 16777215 is Qt's largest widget size, meaning no limit: the list is held to 200 pixels in
    // width but may grow in height.
    treeWidget->setMaximumSize(QSize(200, 16777215));
    treeWidget->setRootIsDecorated(false);
    treeWidget->header()->setVisible(false);
    treeWidget->header()->setCascadingSectionResizes(false);
    treeWidget->header()->setStretchLastSection(true);
    horizontalLayout_3->addWidget(treeWidget);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(6);
    verticalLayout->setObjectName("verticalLayout");
    leSearch = new QLineEdit(dialog);
    leSearch->setObjectName("leSearch");
    verticalLayout->addWidget(leSearch);
    verticalSpacer_2 = new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(verticalSpacer_2);

    scrollArea = new QScrollArea(dialog);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    scrollArea->setMaximumSize(QSize(16777215, 16777215));
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    scrollArea->setWidgetResizable(true);
    // Created without a parent because scrollArea->setWidget takes ownership of it below.
    scrollContents = new QWidget();
    scrollContents->setObjectName("scrollContents");
    // Only a starting size: with setWidgetResizable(true) the scroll area resizes its contents to
    // fit the viewport.
    scrollContents->setGeometry(QRect(0, 0, 370, 303));
    scrollContents->setMaximumSize(QSize(16777215, 16777215));
    verticalLayout_2 = new QVBoxLayout(scrollContents);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    verticalLayout_2->setObjectName("verticalLayout_2");
    contentLayout = new QVBoxLayout();
    contentLayout->setSpacing(6);
    contentLayout->setObjectName("contentLayout");
    verticalLayout_2->addLayout(contentLayout);
    // Comes after the contents have their layout, as QScrollArea requires; a layout added later
    // would not make the contents visible by itself.
    scrollArea->setWidget(scrollContents);
    verticalLayout->addWidget(scrollArea);
    horizontalLayout_3->addLayout(verticalLayout);
    verticalLayout_3->addLayout(horizontalLayout_3);

    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setSpacing(6);
    horizontalLayout_4->setObjectName("horizontalLayout_4");
    pb_help = new QPushButton(dialog);
    pb_help->setObjectName("pb_help");
    horizontalLayout_4->addWidget(pb_help);
    // The expanding spacer takes up the spare width, which keeps pb_help at the left edge and the
    // other two buttons at the right.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_4->addItem(horizontalSpacer);
    pb_ok = new QPushButton(dialog);
    pb_ok->setObjectName("pb_ok");
    horizontalLayout_4->addWidget(pb_ok);
    pb_cancel = new QPushButton(dialog);
    pb_cancel->setObjectName("pb_cancel");
    horizontalLayout_4->addWidget(pb_cancel);
    verticalLayout_3->addLayout(horizontalLayout_4);

    retranslateUi(dialog);
    // Must stay last: it looks through the dialog's existing children for names that match slots
    // of the form on_pb_ok_clicked. Renaming an object silently drops such a connection.
    QMetaObject::connectSlotsByName(dialog);
  }

  // Kept apart from setupUi so that it can be run again after a language change without rebuilding
  // widgets. The context string is part of the lookup key, so changing it loses the existing
  // translations.
  void retranslateUi(QDialog* dialog) {
    dialog->setWindowTitle(QCoreApplication::translate("QCompositeSettingsClass", "QCompositeSettings", nullptr));
    pb_help->setToolTip(QCoreApplication::translate("QCompositeSettingsClass", "Help", nullptr));
    pb_help->setText(QString());
    pb_ok->setText(QCoreApplication::translate("QCompositeSettingsClass", "Apply and close", nullptr));
    pb_cancel->setText(QCoreApplication::translate("QCompositeSettingsClass", "Cancel", nullptr));
  }
};
