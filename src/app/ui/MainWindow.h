#pragma once
#include <QMainWindow>

class TfrmMDIParent : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMDIParent(QWidget* parent = nullptr);
};
