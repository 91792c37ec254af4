// The product's name as the window, the dialogs and the home show it.
export const PRODUCT_TITLE = 'نيرفا للكمبيوتر';
