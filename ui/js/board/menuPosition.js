// Where the context menu goes: at the point, moved in so that a box of the
// menu's largest size stays 10 px inside the right and bottom edges.
export const MENU_BOX = Object.freeze({ width: 190, height: 288, margin: 10 });

export function clampMenuPosition(x, y, viewportWidth, viewportHeight, box = MENU_BOX) {
  const maxLeft = viewportWidth - box.width - box.margin;
  const maxTop = viewportHeight - box.height - box.margin;
  // A window smaller than the menu keeps it at the top-left corner.
  return {
    left: Math.max(0, Math.min(Number(x) || 0, maxLeft)),
    top: Math.max(0, Math.min(Number(y) || 0, maxTop)),
  };
}
