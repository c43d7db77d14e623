#pragma once
#include <QDialog>

namespace zrt
{

class ParameterEditor : public QDialog
{
    Q_OBJECT
public:
    explicit ParameterEditor(QWidget* parent = nullptr);
};

extern ParameterEditor* parameterEditor;

} // namespace zrt
