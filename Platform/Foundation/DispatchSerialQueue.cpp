#include "Foundation/DispatchQueueKinds.h"
#include "Foundation/SerialExecutor.h"

namespace {

// Released, even by its own work, the queue still runs what was submitted (SerialExecutor's rule).
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string label)
        : DispatchQueue(label)
        , m_executor(std::move(label))
    {
    }

    void async(Work work) override { m_executor.post(std::move(work)); }
    bool isCurrent() const override { return m_executor.isCurrent(); }

private:
    SerialExecutor m_executor;
};

}

std::shared_ptr<DispatchQueue> makeSerialDispatchQueue(std::string label)
{
    return std::make_shared<SerialQueue>(std::move(label));
}
