/*
 * Draws one quad with the source texture into the target, under two different render states.
 */
#include "CopyPass.h"

CopyPass::CopyPass()
{
    // Binding clears, which gives the source defined contents.
    source.bind();
    source.unbind();
}

void CopyPass::run() const
{
    // Bound by id, since target.bind() would also clear and add that cost to the copy.
    glBindFramebuffer(GL_FRAMEBUFFER, target.getId());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    draw();
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void CopyPass::runUnderBlurState() const
{
    target.bind();
    draw();
    target.unbind();
}

void CopyPass::draw() const
{
    shader.bind();
    source.getColorTexture(0)->bind(0);
    glBindVertexArray(quad.getVertexArray());
    glDrawArrays(GL_TRIANGLES, 0, quad.getCount());
    glBindVertexArray(0);
}
