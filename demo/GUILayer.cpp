#include "GUILayer.h"

#include "window/LogWindow.h"

namespace ZarvoDemo {

void GUILayer::onAttach()
{
    ZarvoLight::LogWindow::setAutoScroll(true);
    ZarvoLight::LogWindow::clear();
}

void GUILayer::onGuiRender()
{
    ZarvoLight::LogWindow::draw("Log");
}

} // namespace ZarvoDemo
