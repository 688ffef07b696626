#pragma once

#include <QObject>

namespace lexora {

class Dataset;

// Names exactly one dataset for the controls that show it; never changes it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset& dataset, QObject* parent = nullptr)
        : QObject(parent), dataset_(&dataset) {}
    Dataset* dataset() const { return dataset_; }

private:
    Dataset* dataset_;
};

} // namespace lexora
