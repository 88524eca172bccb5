#include "QT/IControl.h"

#include <limits>

#include "QT/QtStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QSpinBox>

namespace {

// Check boxes and plain labels line up with the input widgets of the rows
// that have a 200-pixel caption.
QSpacerItem* captionSpacer() {
  return new QSpacerItem(205, 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
}

std::unique_ptr<QHBoxLayout> rowLayout(QWidget* row) {
  auto layout = std::make_unique<QHBoxLayout>(row);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

const char* const kMarkedStyle = "border: 1px solid #d32f2f; background-color: #fdecea;";

}  // namespace

// ---------------------------------------------------------------- IControl

IControl::IControl(ControlType type, const int id, QWidget* parent)
    : QFrame(parent), m_type(type), m_title(LoadStringQ(id)), m_id(id) {
  setMouseTracking(true);
  // How assistive tools and the host's script player know the row.
  setAccessibleName(m_title);
  setProperty("rowId", id);
}

void IControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked(m_id);
}

std::unique_ptr<QLabel> IControl::makeCaption() {
  auto label = std::make_unique<QLabel>(m_title + QStringLiteral(": "), this);
  label->setMinimumWidth(200);
  label->setMaximumWidth(200);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

void IControl::setMarked(bool marked, const QString& reason) {
  QWidget* widget = input();
  if (!widget) return;
  m_marked = marked;
  widget->setStyleSheet(marked ? QString::fromLatin1(kMarkedStyle) : QString());
  widget->setToolTip(marked ? reason : QString());
}

// ---------------------------------------------------------------- LineEdit

LineEdit::LineEdit(const int id, const QVariant& value, QWidget* parent) : IControl(ct_lineEdit, id, parent) {
  m_label = makeCaption();
  m_lineEdit = std::make_unique<QLineEdit>(this);
  if (value.canConvert<QString>()) m_lineEdit->setText(value.toString());
  m_layout = rowLayout(this);
  m_layout->addWidget(m_label.get());
  m_layout->addWidget(m_lineEdit.get());
  connect(m_lineEdit.get(), &QLineEdit::textChanged, this, [this](const QString& text) { emit valueChanged(m_id, text); });
  connect(m_label.get(), &QLabel::linkActivated, this, [this](const QString&) { emit clicked(m_id); });
}

LineEdit::~LineEdit() {
  m_layout.reset();
  m_lineEdit.reset();
  m_label.reset();
}

QVariant LineEdit::getVariant() const {
  return m_lineEdit->text();
}

QWidget* LineEdit::input() const {
  return m_lineEdit.get();
}

void LineEdit::setText(const std::wstring& text) {
  m_lineEdit->setText(toQ(text));
}

void LineEdit::setReadOnly(bool readOnly) {
  m_lineEdit->setReadOnly(readOnly);
}

// A caption that already holds a link, in any letter case, stays as it is.
void LineEdit::setHyperLinkNameStyle() {
  const QString caption = m_label->text().trimmed();
  if (caption.isEmpty()) return;
  if (caption.contains(QStringLiteral("</a>"), Qt::CaseInsensitive) ||
      caption.contains(QStringLiteral("<a href="), Qt::CaseInsensitive))
    return;
  const QString escaped = caption.toHtmlEscaped();
  m_label->setTextFormat(Qt::RichText);
  m_label->setText(QStringLiteral("<a href=\"%1\" style=color:%2;>%1</a>").arg(escaped, QStringLiteral("#0066cc;")));
  m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
  m_label->setCursor(Qt::PointingHandCursor);
}

// ---------------------------------------------------------------- SpinBox

SpinBox::SpinBox(const int id, const QVariant& value, QWidget* parent) : IControl(ct_spinBox, id, parent) {
  m_label = makeCaption();
  m_spinBox = std::make_unique<QSpinBox>(this);
  // The box takes any whole number: the dialog checks the row's own range
  // and marks a value outside it, rather than the box clamping it unseen.
  m_spinBox->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (value.canConvert<int>()) m_spinBox->setValue(value.toInt());
  // A spin box whose border a style sheet draws leaves its buttons to the
  // style only when they are given their place: without it the style draws
  // their arrows a few pixels wide, as a bar. Placed, they are drawn by the
  // application's style, wide enough to show their arrows.
  setStyleSheet(QStringLiteral("QSpinBox{border-radius: 0px; padding-right: 22px}"
                               "QSpinBox::up-button{subcontrol-origin: border; subcontrol-position: top right;"
                               " width: 22px}"
                               "QSpinBox::down-button{subcontrol-origin: border; subcontrol-position: bottom right;"
                               " width: 22px}"));
  m_layout = rowLayout(this);
  m_layout->addWidget(m_label.get());
  m_layout->addWidget(m_spinBox.get());
  connect(m_spinBox.get(), &QSpinBox::valueChanged, this, [this](int v) { emit valueChanged(m_id, v); });
}

SpinBox::~SpinBox() {
  m_layout.reset();
  m_spinBox.reset();
  m_label.reset();
}

QVariant SpinBox::getVariant() const {
  return m_spinBox->value();
}

QWidget* SpinBox::input() const {
  return m_spinBox.get();
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(const int id, const QVariant& value, QWidget* parent) : IControl(ct_checkBox, id, parent) {
  m_checkBox = std::make_unique<QCheckBox>(m_title, this);
  if (value.canConvert<bool>()) m_checkBox->setChecked(value.toBool());
  m_layout = rowLayout(this);
  m_layout->addItem(captionSpacer());
  m_layout->addWidget(m_checkBox.get());
  connect(m_checkBox.get(), &QCheckBox::stateChanged, this,
          [this](int state) { emit valueChanged(m_id, state == Qt::Checked); });
}

CheckBox::~CheckBox() {
  m_layout.reset();
  m_checkBox.reset();
}

QVariant CheckBox::getVariant() const {
  return m_checkBox->checkState() == Qt::Checked;
}

QWidget* CheckBox::input() const {
  return m_checkBox.get();
}

// ---------------------------------------------------------------- Label

Label::Label(const int id, const QVariant& value, QWidget* parent) : Label(id, LoadStringQ(id), value, parent) {}

Label::Label(const int id, const QString& text, const QVariant&, QWidget* parent) : IControl(ct_none, id, parent) {
  m_label = std::make_unique<QLabel>(text, this);
  m_layout = rowLayout(this);
  m_layout->addItem(captionSpacer());
  m_layout->addWidget(m_label.get());
}

Label::~Label() {
  m_layout.reset();
  m_label.reset();
}

QVariant Label::getVariant() const {
  return m_label->text();
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(const int id, const QVariant& items, uint32_t currentIndex, QWidget* parent, bool isEditable)
    : IControl(ct_comboBox, id, parent) {
  build(items);
  m_comboBox->setCurrentIndex(static_cast<int>(currentIndex));
  m_comboBox->setEditable(isEditable);
  if (isEditable) m_comboBox->setCompleter(nullptr);
  connect(m_comboBox, &QComboBox::currentIndexChanged, this, [this](int index) { emit valueChanged(m_id, index); });
}

// The current text is set before the box becomes editable, so a text that
// matches no item leaves the first item current.
ComboBox::ComboBox(const int id, const QVariant& items, QString currentValue, QWidget* parent, bool isEditable)
    : IControl(ct_comboBox, id, parent) {
  build(items);
  m_comboBox->setCurrentText(currentValue);
  m_comboBox->setEditable(isEditable);
  if (isEditable) m_comboBox->setCompleter(nullptr);
  connect(m_comboBox, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { emit valueChanged(m_id, text); });
}

void ComboBox::build(const QVariant& items) {
  m_label = makeCaption().release();
  m_comboBox = new QComboBox(this);
  if (items.canConvert<QStringList>()) m_comboBox->addItems(items.toStringList());
  m_layout = rowLayout(this).release();
  m_layout->addWidget(m_label);
  m_layout->addWidget(m_comboBox);
}

QVariant ComboBox::getVariant() const {
  return m_comboBox->currentIndex();
}

QWidget* ComboBox::input() const {
  return m_comboBox;
}
