// Lets long loops give the page a chance to repaint between items.
export function nextUiFrame() {
  return new Promise((resolve) => {
    setTimeout(resolve, 0);
  });
}
